/*
 * Does the least work that each benchmarked operation could need, with plain calls to the
 * platform, the DOM and the standard library, for the library's times to be divided by. The
 * reading helpers copy a document or a compound file into plain structures before the timing, and
 * the writing helpers then rebuild the same content from them without parsing anything. Failures
 * go through Check and Require, so a floor that did not do its work is not reported as a fast one.
 * The last function counts the process's heap memory for the rows about memory.
 */
#include "floors.h"

#include <psapi.h>

#include <charconv>
#include <fstream>
#include <functional>
#include <map>

#include "com/owners.h"
#include "com/query.h"
#include "foundation/arrays/variant_arrays.h"
#include "foundation/storage/balanced_storage.h"
#include "foundation/storage/growing_lock_bytes.h"
#include "foundation/xml/xml_node.h"

namespace fixtara::bench {

namespace {

// C must lie from 0 to below 360, as only the neighbouring plane wraps round. With 72 planes, C
// 357.5 gives x = 71.5, between plane 71 and plane 0. Gamma 180 gives y = 72, which is held at 71
// of 73 angles so that low[1] stays inside the row; tg is then 1 and the last angle's value comes
// out.
double BilinearLookup(const BareTable& table, double c, double gamma) {
    const double x = c / table.planeStep, y = gamma / table.gammaStep;
    const int i = static_cast<int>(x), j = std::min(static_cast<int>(y), table.gammas - 2);
    const int next = i + 1 == table.planes ? 0 : i + 1;
    const double tc = x - i, tg = y - j;
    const double* low = &table.values[static_cast<std::size_t>(i) * table.gammas + j];
    const double* high = &table.values[static_cast<std::size_t>(next) * table.gammas + j];
    const double a = low[0] + tc * (high[0] - low[0]), b = low[1] + tc * (high[1] - low[1]);
    return a + tg * (b - a);
}

}  // namespace

// A volatile pointer must be read again at each call, so the compiler can neither inline the
// lookup nor assume its target, and the floor pays for an indirect call as an interface method
// does.
Lookup volatile bareLookup = BilinearLookup;

namespace {

// The whole file by one read call.
std::string ReadWhole(const std::filesystem::path& file) {
    const HANDLE opened = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // Tested before the owner takes the handle, as CreateFileW reports failure by
    // INVALID_HANDLE_VALUE and not by null.
    Require(opened != INVALID_HANDLE_VALUE, E_FAIL);
    const FileHandle handle(opened);
    LARGE_INTEGER size{};
    Require(GetFileSizeEx(handle.Get(), &size), E_FAIL);
    std::string text(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    // One call can ask for no more than a DWORD holds, so a file of 4 GiB or more fails the
    // comparison of sizes.
    Require(ReadFile(handle.Get(), text.data(), static_cast<DWORD>(text.size()), &read, nullptr) && read == text.size(),
            E_FAIL);
    return text;
}

bool StartsNumber(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.'; }

}  // namespace

// Takes anything that looks like a number, in the head as well: "B-1" adds -1, and "29.12.2026" is
// read as 29.12 and then .2026. The sum is returned so that the parsing has a result.
double ReadNumbers(const std::filesystem::path& file) {
    const std::string text = ReadWhole(file);
    double sum = 0;
    for (const char *at = text.data(), *end = at + text.size(); at < end;) {
        if (!StartsNumber(*at)) {
            ++at;
            continue;
        }
        double value = 0;
        const auto [next, error] = std::from_chars(at, end, value);
        sum += value;
        // from_chars does not accept a leading plus, so "+5" fails at the sign, leaves the value
        // at 0 and is read as 5 from the next character. Stepping on by one also keeps the loop
        // from standing still.
        at = error == std::errc{} ? next : at + 1;
    }
    return sum;
}

std::size_t WriteNumbers(const std::vector<double>& values) {
    std::string text;
    // The benchmark's values stay below 1,000, so one takes at most 7 characters with its line
    // end, as in "510.0" and CR LF, and the text never has to grow.
    text.reserve(values.size() * 8);
    char digits[32];
    for (const double value : values) {
        const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 1).ptr;
        text.append(digits, end).append("\r\n");
    }
    return text.size();
}

namespace {

// The source may be a path or an array of bytes. A document that does not parse can come back with
// S_FALSE, which is a success code, so the flag has to be tested as well.
ComPtr<IXMLDOMDocument> Loaded(const VARIANT& source) {
    const auto document = CreateXMLDOMDocument();
    VARIANT_BOOL loaded = VARIANT_FALSE;
    Check(document->load(source, &loaded));
    Require(loaded == VARIANT_TRUE, E_FAIL);
    return document;
}

}  // namespace

std::size_t LoadAndSerialise(const std::filesystem::path& file) {
    Bstr text;
    Check(Loaded(Variant(file.wstring()))->get_xml(text.Receive()));
    return text.View().size();
}

// Reading the file counts towards this floor, as the measured load starts from the path too.
void LoadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Loaded(BytesToVariant(bytes));
}

namespace {

// Copies an element and what lies under it by recursion. The node must be an element, since other
// kinds have no attribute map. Of several text children the last one is kept, and comments and
// other nodes are left out.
Element ElementOf(IXMLDOMNode* node) {
    Element element;
    Bstr name;
    Check(node->get_nodeName(name.Receive()));
    element.name = name.View();
    ComPtr<IXMLDOMNamedNodeMap> attributes;
    Check(node->get_attributes(&attributes));
    for (ComPtr<IXMLDOMNode> attribute; attributes->nextNode(&attribute) == S_OK;) {
        Bstr key, value;
        Check(attribute->get_nodeName(key.Receive()));
        Check(attribute->get_text(value.Receive()));
        element.attributes.emplace_back(key.View(), value.View());
    }
    ComPtr<IXMLDOMNode> child;
    for (node->get_firstChild(&child); child;) {
        DOMNodeType type;
        Check(child->get_nodeType(&type));
        if (type == NODE_ELEMENT) element.children.push_back(ElementOf(child));
        if (type == NODE_TEXT) {
            Bstr text;
            Check(child->get_text(text.Receive()));
            element.text = text.View();
        }
        ComPtr<IXMLDOMNode> next;
        // After the last sibling `next` stays empty, which ends the loop.
        child->get_nextSibling(&next);
        child = next;
    }
    return element;
}

void Build(IXMLDOMDocument* document, IXMLDOMNode* parent, const Element& element) {
    ComPtr<IXMLDOMElement> node;
    Check(document->createElement(Bstr(element.name).Get(), &node));
    for (const auto& [key, value] : element.attributes) Check(node->setAttribute(Bstr(key).Get(), Variant(value)));
    // The text is set before the children are added, because put_text replaces whatever the node
    // already contains.
    if (!element.text.empty()) Check(node->put_text(Bstr(element.text).Get()));
    for (const Element& child : element.children) Build(document, node, child);
    ComPtr<IXMLDOMNode> added;
    // The node joins its parent once its own subtree is complete.
    Check(parent->appendChild(node, &added));
}

}  // namespace

Element ReadElements(const std::filesystem::path& file) {
    const auto document = CreateXMLDOMDocument();
    VARIANT_BOOL loaded = VARIANT_FALSE;
    Check(document->load(Variant(file.wstring()), &loaded));
    ComPtr<IXMLDOMElement> root;
    Check(document->get_documentElement(&root));
    return ElementOf(root);
}

// Makes the text in memory and then saves the document, so the floor covers both serialising and
// writing.
void BuildSerialiseAndSave(const Element& root, const std::filesystem::path& file) {
    const auto document = CreateXMLDOMDocument();
    Build(document, document, root);
    Bstr text;
    Check(document->get_xml(text.Receive()));
    Check(document->save(Variant(file.wstring())));
}

// Counts the storage itself and all below it: a root with 200 storages that hold none gives 201.
// WriteAndReadStorages creates that many objects.
std::size_t Storage::Count() const {
    std::size_t count = 1;
    for (const Storage& child : storages) count += child.Count();
    return count;
}

namespace {

// Storages and streams inside a compound file can be opened for exclusive use only, so both modes
// carry that flag.
constexpr DWORD kRead = STGM_READ | STGM_SHARE_EXCLUSIVE, kWrite = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

Storage StorageOf(IStorage* storage, std::wstring name) {
    Storage result;
    result.name = std::move(name);
    STATSTG self{};
    // The name is not asked for, so there is no string to free here; the names from the
    // enumeration below belong to the caller and get an owner each.
    Check(storage->Stat(&self, STATFLAG_NONAME));
    result.classId = self.clsid;
    ComPtr<IEnumSTATSTG> elements;
    Check(storage->EnumElements(0, nullptr, 0, &elements));
    for (STATSTG element{}; elements->Next(1, &element, nullptr) == S_OK;) {
        const TaskMem<wchar_t> elementName(element.pwcsName);
        if (element.type == STGTY_STORAGE) {
            ComPtr<IStorage> child;
            Check(storage->OpenStorage(elementName.Get(), nullptr, kRead, nullptr, 0, &child));
            result.storages.push_back(StorageOf(child, elementName.Get()));
        } else {
            ComPtr<IStream> stream;
            Check(storage->OpenStream(elementName.Get(), nullptr, kRead, 0, &stream));
            std::vector<char> bytes(element.cbSize.QuadPart);
            Check(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr));
            result.streams.emplace_back(elementName.Get(), std::move(bytes));
        }
    }
    return result;
}

// Each storage's elements middle first, as the library makes them, so that the platform's tree is balanced.
void Write(IStorage* storage, const Storage& content) {
    Check(WriteClassStg(storage, content.classId));
    // Streams and storages of one parent share a single directory tree, so their names are sorted
    // together before any is made. The stored functions refer to `content` and run before this
    // call returns.
    std::map<std::wstring, std::function<void()>> make;
    for (const auto& [name, bytes] : content.streams) {
        make[name] = [&] {
            ComPtr<IStream> stream;
            Check(storage->CreateStream(name.c_str(), kWrite | STGM_CREATE, 0, 0, &stream));
            Check(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr));
        };
    }
    for (const Storage& child : content.storages) {
        make[child.name] = [&] {
            ComPtr<IStorage> sub;
            Check(storage->CreateStorage(child.name.c_str(), kWrite | STGM_CREATE, 0, 0, &sub));
            Write(sub, child);
        };
    }
    std::vector<std::wstring> names;
    for (const auto& [name, made] : make) names.push_back(name);
    for (const std::wstring& name : MiddleFirst(names)) make[name]();
}

// Goes by the names and sizes already known instead of enumerating, and drops what it reads. One
// buffer is passed down through all levels, so it grows to the largest stream and is then reused.
void Read(IStorage* storage, const Storage& content, std::vector<char>& buffer) {
    CLSID classId;
    Check(ReadClassStg(storage, &classId));
    for (const auto& [name, bytes] : content.streams) {
        ComPtr<IStream> stream;
        Check(storage->OpenStream(name.c_str(), nullptr, kRead, 0, &stream));
        buffer.resize(bytes.size());
        Check(stream->Read(buffer.data(), static_cast<ULONG>(buffer.size()), nullptr));
    }
    for (const Storage& child : content.storages) {
        ComPtr<IStorage> sub;
        Check(storage->OpenStorage(child.name.c_str(), nullptr, kRead, nullptr, 0, &sub));
        Read(sub, child, buffer);
    }
}

}  // namespace

Storage ReadStorages(const std::filesystem::path& file) {
    ComPtr<IStorage> root;
    Check(StgOpenStorage(file.c_str(), nullptr, kRead, nullptr, 0, &root));
    return StorageOf(root, L"");
}

void WriteAndReadStorages(const Storage& root, const std::filesystem::path& file, REFCLSID anyClass) {
    // Made in memory that doubles as it grows, and written to the file at once: the quickest road to a file.
    {
        const auto bytes = Make<GrowingLockBytes>();
        {
            // The inner block releases the storage before the bytes below are taken from under it.
            ComPtr<IStorage> storage;
            Check(StgCreateDocfileOnILockBytes(bytes, kWrite | STGM_CREATE, 0, &storage));
            Write(storage, root);
            Check(storage->Commit(STGC_DEFAULT));
        }
        // Opened without sharing, so the outer block must close this handle before StgOpenStorage
        // can open the file.
        const HANDLE opened = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        Require(opened != INVALID_HANDLE_VALUE, E_FAIL);
        const FileHandle written(opened);
        const Bytes content = bytes->Content();
        DWORD count = 0;
        Require(::WriteFile(written.Get(), content.data(), static_cast<DWORD>(content.size()), &count, nullptr) &&
                    count == content.size(),
                E_FAIL);
    }
    ComPtr<IStorage> storage;
    Check(StgOpenStorage(file.c_str(), nullptr, kRead, nullptr, 0, &storage));
    std::vector<char> buffer;
    Read(storage, root, buffer);
    // One object for each storage, the root included, standing for the objects that a load has to
    // create; each is released at once.
    for (std::size_t i = 0; i < root.Count(); ++i) CreateInstance<IUnknown>(anyClass);
}

std::size_t HeapBytesInUse() {
    // The first call only asks for the number of heaps. The 16 spare places allow for heaps
    // created before the second call, whose answer trims the list.
    std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 16);
    heaps.resize(GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()));
    std::size_t bytes = 0;
    for (const HANDLE heap : heaps) {
        PROCESS_HEAP_ENTRY entry{};
        // Locked so that other threads cannot change the heap during the walk, which starts from a
        // zeroed entry.
        HeapLock(heap);
        while (HeapWalk(heap, &entry)) {
            // Counts the blocks in use by their data size, without the heap's own overhead. Memory
            // taken directly from the system as pages is not included.
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += entry.cbData;
        }
        HeapUnlock(heap);
    }
    return bytes;
}

}  // namespace fixtara::bench
