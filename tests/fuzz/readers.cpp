#include "fuzz/readers.h"

#include <filesystem>
#include <fstream>
#include <regex>

#include "com/owners.h"
#include "com/query.h"
#include "foundation/arrays/variant_arrays.h"
#include "foundation/storage/compound_check.h"
#include "foundation/storage/global_storage.h"
#include "foundation/storage/primitives.h"
#include "foundation/storage/storage_enum_helper.h"
#include "fuzz/compound_damage.h"
#include "fuzz/picture_shapes.h"
#include "fuzz/xml_inputs.h"
#include "support/luminaires.h"
#include "support/picture_files.h"
#include "support/whole_tree.h"
#include "typelib/interfaces.h"

namespace fixtara::fuzz {

namespace {

Input BytesOf(std::string_view text) { return {text.begin(), text.end()}; }

Variant ArrayOf(const Input& input) { return BytesToVariant(input); }

Input InputOf(const VARIANT& bytes) {
    const auto access = AccessBytes(&bytes);
    const auto elements = access.Elements<const std::uint8_t>();
    return {elements.begin(), elements.end()};
}

void WriteFile(const std::wstring& path, const Input& input) {
    std::ofstream(std::filesystem::path(path), std::ios::binary)
        .write(reinterpret_cast<const char*>(input.data()), input.size());
}

Input ReadFile(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ComPtr<IProduct6> NewProduct() { return CreateInstance<Product, IProduct6>(); }

// What a host does with a product that loaded: every answer is allowed to be a failure, none to be a crash.
void Use(ILightEmittingObj7* emitter) {
    ComPtr<IPhotometricObj> photometry;
    if (emitter->get_PhotometricObj(&photometry) == S_OK && photometry) {
        for (double c = -0.5; c < 7; c += 0.8) {
            for (double gamma = -0.2; gamma < 3.5; gamma += 0.4) {
                double value;
                photometry->get_I(c, gamma, static_cast<long>(c) & 1, &value);
            }
        }
    }
    for (const PictureFormat format : {PF_PNG, PF_EMF}) {
        Variant picture;
        emitter->GetLVKPictureAsSafearray(format, 48, &picture);
    }
    Variant text;
    emitter->SaveAsSafearray(0, &text);
}

void Use(IProduct6* product, const std::wstring& folder) {
    long items = 0;
    product->get_NrDataItems(&items);
    for (long i = 0; i < std::min(items, 3L); ++i) {
        ComPtr<IDataItem> item;
        if (FAILED(product->get_DataItem(i, &item)) || !item) continue;
        long emitters = 0;
        item->get_NrLightEmittingObj(&emitters);
        for (long j = 0; j < std::min(emitters, 3L); ++j) {
            ComPtr<ILightEmittingObj> found;
            if (FAILED(item->get_LightEmittingObj(j, &found)) || !found) continue;
            if (const auto emitter = TryAs<ILightEmittingObj7>(found)) Use(emitter);
        }
    }
    Variant bytes;
    product->SaveSafeArray(&bytes);
    As<IPersistStream>(product)->Save(CreateMemoryStream(), TRUE);
    product->SaveXMLFile(Bstr(folder + L"\\used.xml").Get());
}

void FeedProductBytes(const Input& input, const std::wstring& folder) {
    const auto product = NewProduct();
    Variant bytes = ArrayOf(input);
    if (SUCCEEDED(product->LoadFromSafearray(&bytes))) Use(product, folder);
}

// A product with something of every kind, and a data item made from every kind of photometric file.
ComPtr<IProduct6> FullProduct() {
    auto product = WholeTree();
    for (const std::string& text : {kIES, kTM14, kLTLI}) {
        Variant bytes = ArrayOf(BytesOf(text));
        Check(product->LoadFromSafearray(&bytes));
    }
    product->AddUserProperty(Bstr(L"Origin").Get(), 2057, Bstr(L"Made").Get(), Bstr(L"for trying").Get());
    return product;
}

Input CompoundFileOf(IUnknown* object) {
    Variant bytes = CGlobalStorage::FromObject(object, FALSE).ToSafeArray();
    return InputOf(bytes);
}

void CollectStreams(IStorage* storage, const std::wstring& path, std::vector<std::wstring>& paths) {
    for (CStorageEnumHelper element(storage); element.Next();) {
        const std::wstring name = path + L'/' + element.GetName();
        if (element.IsStream()) {
            paths.push_back(name);
        } else {
            CollectStreams(element.OpenStorage(), name, paths);
        }
    }
}

// Changes the bytes of one stream deep inside the compound file, so that the records are read, not only the container.
Input MutateOneRecord(Mutator& mutator, const Input& seed) {
    CGlobalStorage block;
    block.SetData(seed);
    {
        const auto root = EditDocfile(block.Get());
        std::vector<std::wstring> paths;
        CollectStreams(root, L"", paths);
        const std::wstring path = paths[mutator.Below(paths.size())];
        // A storage stays open while anything inside it is open.
        std::vector<ComPtr<IStorage>> storages{root};
        std::size_t from = 1;
        for (std::size_t slash; (slash = path.find(L'/', from)) != std::wstring::npos; from = slash + 1) {
            ComPtr<IStorage> inner;
            Check(OpenSubStorage(storages.back(), false, path.substr(from, slash - from).c_str(), &inner));
            storages.push_back(inner);
        }
        const std::wstring name = path.substr(from);
        const auto content = ReadAllBytes(OpenSubStream(storages.back(), name.c_str()));
        const Input changed = mutator.Mutate(Input(content.begin(), content.end()));
        WriteAllBytes(CreateSubStream(storages.back(), name), changed);
        for (auto storage = storages.rbegin(); storage != storages.rend(); ++storage) {
            Check((*storage)->Commit(STGC_DEFAULT));
        }
        storages.clear();
    }
    const auto locked = block.Lock();
    return {locked.Get().begin(), locked.Get().end()};
}

// The bare stream of an object; a product's holds a compound file, whose records are changed.
template <class Coclass, class I>
Reader StreamReader(const std::string& name, const ComPtr<IUnknown>& filled) {
    const auto stream = CreateMemoryStream();
    Check(As<IPersistStream>(filled)->Save(stream, TRUE));
    Rewind(stream);
    const auto content = ReadAllBytes(stream);
    const bool compound = IsCompoundFile(content);
    return {"stream of " + name, Input(content.begin(), content.end()), compound ? MutateOneRecord : nullptr,
            [](const Input& input) {
                const auto object = CreateInstance<Coclass, I>();
                if (FAILED(As<IPersistStream>(object)->Load(CreateMemoryStream(input)))) return;
                As<IPersistStream>(object)->Save(CreateMemoryStream(), TRUE);
                if (const auto emitter = TryAs<ILightEmittingObj7>(object)) {
                    Variant picture;
                    emitter->GetLVKPictureAsSafearray(PF_PNG, 48, &picture);
                }
            }};
}

// Every element, and the two streams that every object looks up by name, which is where Wine's reader may go round.
// Storages are walked from a list rather than by recursion, since the check lets a line of them pass that is deeper
// than a stack of frames would be.
void Walk(const ComPtr<IStorage>& root) {
    constexpr DWORD kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;
    std::vector<std::uint8_t> buffer(4096);
    // A storage is kept open while anything inside it may be.
    std::vector<ComPtr<IStorage>> held, pending{root};
    while (!pending.empty()) {
        const ComPtr<IStorage> storage = held.emplace_back(std::move(pending.back()));
        pending.pop_back();
        for (const wchar_t* name : {L"VersionInfo", L"CONTENTS"}) {
            ComPtr<IStream> stream;
            storage->OpenStream(name, nullptr, kRead, 0, &stream);
        }
        ComPtr<IEnumSTATSTG> elements;
        if (FAILED(storage->EnumElements(0, nullptr, 0, &elements))) continue;
        for (STATSTG element{}; elements->Next(1, &element, nullptr) == S_OK;) {
            const TaskMem<wchar_t> name(element.pwcsName);
            if (ComPtr<IStorage> inner;
                element.type == STGTY_STORAGE &&
                SUCCEEDED(storage->OpenStorage(name.Get(), nullptr, kRead, nullptr, 0, &inner))) {
                pending.push_back(inner);
            }
            if (ComPtr<IStream> stream; element.type == STGTY_STREAM &&
                                        SUCCEEDED(storage->OpenStream(name.Get(), nullptr, kRead, 0, &stream))) {
                for (ULONG read = 0;
                     SUCCEEDED(stream->Read(buffer.data(), static_cast<ULONG>(buffer.size()), &read)) && read > 0;) {
                }
            }
        }
    }
}

// What a host does with a picture it added: measures, converts and saves it, and keeps it in the product's file.
void FeedPicture(const Input& input, const std::wstring& folder) {
    const auto product = NewProduct();
    Variant bytes = ArrayOf(input);
    if (FAILED(product->AddPictureFromSafearray(&bytes))) return;
    StartCall();
    ComPtr<IPicture> picture;
    product->get_PictureFromSize(100, &picture);
    for (const PictureFormat format : {PF_PNG, PF_GIF}) {
        StartCall();
        Variant converted;
        product->GetPictureAsSafearray(format, 0, &converted);
    }
    StartCall();
    product->SavePicture(0, Bstr(folder + L"\\used.jpg").Get());
    StartCall();
    Variant saved;
    product->SaveSafeArray(&saved);
}

}  // namespace

// What passes the check is read by the library, and is walked as it reads it and as the platform's reader would.
void WalkCompoundFile(const Input& input) {
    if (FAILED(Guard([&] { CheckCompoundFile(input); }))) return;
    CGlobalStorage block;
    block.SetData(input);
    static_cast<void>(Guard([&] { Walk(block.OpenDocfile()); }));
    ComPtr<ILockBytes> bytes;
    Check(CreateILockBytesOnHGlobal(block.Get(), FALSE, &bytes));
    ComPtr<IStorage> root;
    if (SUCCEEDED(StgOpenStorageOnILockBytes(bytes, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root))) {
        Walk(root);
    }
}

std::vector<Reader> Readers(const std::wstring& folder) {
    const auto feedBytes = [folder](const Input& input) { FeedProductBytes(input, folder); };
    std::vector<Reader> readers{{"EULUMDAT", BytesOf(kEulumdat), nullptr, feedBytes},
                                {"IES", BytesOf(kIES), nullptr, feedBytes},
                                {"TM14", BytesOf(kTM14), nullptr, feedBytes},
                                {"LTLI", BytesOf(kLTLI), nullptr, feedBytes}};

    const auto product = FullProduct();
    const std::wstring xml = folder + L"\\seed.xml";
    Check(product->SaveXMLFile(Bstr(xml).Get()));
    const Input withHash = ReadFile(xml);
    const std::string text =
        std::regex_replace(std::string(withHash.begin(), withHash.end()), std::regex(R"( GUID="\{[0-9a-f-]+\}")"), "");
    const auto feedXML = [folder](const Input& input) {
        const std::wstring path = folder + L"\\input.xml";
        WriteFile(path, input);
        const auto loaded = NewProduct();
        if (SUCCEEDED(loaded->LoadXMLFile(Bstr(path).Get()))) Use(loaded, folder);
    };
    readers.push_back({"product XML", BytesOf(text), nullptr, feedXML});
    readers.push_back({"product XML in other encodings", BytesOf(text), ReencodedXML, feedXML});
    readers.push_back({"XML text as the DOM is handed it", BytesOf(text), ReencodedXML, FeedXMLText});

    const Input compound = CompoundFileOf(product);
    readers.push_back({"compound file", compound, DamageTheStructure, feedBytes, true});
    // A product file opens by path in the platform's transacted mode, which reads what a damaged file claims in other
    // ways than an open in memory does. That open also takes time that grows with the square of the number of
    // entries, damaged or not, so the shapes made from scratch, long lines and thousands of entries, are left to the
    // reader from memory: by path they would be slow whatever their damage, and hide what the damage does.
    readers.push_back({"compound file by path", compound, DamageTheSeed,
                       [folder](const Input& input) {
                           const std::wstring path = folder + L"\\input.fxd";
                           WriteFile(path, input);
                           const auto loaded = NewProduct();
                           if (SUCCEEDED(loaded->LoadFile(Bstr(path).Get()))) Use(loaded, folder);
                       },
                       true});
    readers.push_back({"records in a compound file", compound, MutateOneRecord, feedBytes});
    readers.push_back({"clipboard data", compound, MutateOneRecord, [folder](const Input& input) {
                           const auto loaded = NewProduct();
                           CGlobalStorage block;
                           block.SetData(input);
                           FORMATETC format{static_cast<CLIPFORMAT>(RegisterClipboardFormatW(L"Fixtara")), nullptr,
                                            DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
                           const STGMEDIUM medium{TYMED_HGLOBAL, {.hGlobal = block.Detach()}, nullptr};
                           if (SUCCEEDED(GiveMedium(loaded, format, medium))) Use(loaded, folder);
                       }});

    // The light emitting object keeps itself in a storage only.
    ComPtr<IDataItem> item;
    ComPtr<ILightEmittingObj> emitter;
    ComPtr<IPhotometricObj> photometry;
    ComPtr<ILampData> lamp;
    Check(product->get_DataItem(0, &item));
    Check(item->get_LightEmittingObj(0, &emitter));
    Check(emitter->get_PhotometricObj(&photometry));
    Check(emitter->get_LampData(0, &lamp));
    CGlobalStorage model;
    {
        const auto storage = model.OpenDocfile();
        Check(As<IDataItemInternal>(item)->SaveModel3DDescr(storage));
        Check(storage->Commit(STGC_DEFAULT));
    }
    const auto modelBytes = model.Lock();
    const Input modelSeed(modelBytes.Get().begin(), modelBytes.Get().end());
    readers.push_back({"records of a 3D model", modelSeed, MutateOneRecord, [](const Input& input) {
                           CGlobalStorage block;
                           block.SetData(input);
                           const auto loaded = CreateInstance<DataItem, IDataItem7>();
                           if (FAILED(As<IDataItemInternal>(loaded)->ReplaceModel3DDescr(block.OpenDocfile()))) return;
                           CGlobalStorage saved;
                           As<IDataItemInternal>(loaded)->SaveModel3DDescr(saved.OpenDocfile());
                           loaded->SaveModel3DToStream(CreateMemoryStream());
                       }});
    for (auto& [name, picture] : OrdinaryPictures()) {
        readers.push_back({std::string("picture: ") + name, Input(picture.begin(), picture.end()), MutatePicture,
                           [folder](const Input& input) { FeedPicture(input, folder); }});
    }
    readers.push_back(StreamReader<Product, IProduct6>("a product", product));
    readers.push_back(StreamReader<PhotometricObj, IPhotometricObj>("a photometric object", photometry));
    readers.push_back(StreamReader<LampData, ILampData>("lamp data", lamp));
    return readers;
}

}  // namespace fixtara::fuzz
