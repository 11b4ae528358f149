/*
 * Opens, creates, fills and reads the streams and storages that the persistence code works on. The
 * opening functions come in two layers: one returns an HRESULT and tries a second spelling of the
 * name, and the other builds on it and throws, or gives null where a part may be missing. Saving
 * and loading an object come in pairs that must agree on the class identifier, which lies in the
 * root of a storage but at the front of a stream.
 */
#include "foundation/storage/primitives.h"

#include <cstring>

#include "foundation/storage/compound_check.h"
#include "foundation/storage/growing_lock_bytes.h"
#include "foundation/storage/part_damage.h"
#include "foundation/storage/read_storage.h"
#include "foundation/text/strings.h"

namespace fixtara {
namespace {

// The bytes of the narrow name, taken two by two.
std::wstring NarrowForm(const wchar_t* name) {
    // Each pair of narrow bytes becomes one wide character, the first byte in the low half: "Info"
    // (49 6E 66 6F) becomes the two characters 6E49 and 6F66. The size is rounded up, so five
    // bytes take three characters and the last keeps a zero high byte.
    const std::string narrow = ToAnsi(name);
    std::wstring form((narrow.size() + 1) / 2, L'\0');
    std::memcpy(form.data(), narrow.data(), narrow.size());
    return form;
}

template <class Open>
HRESULT OpenUnderEitherName(const wchar_t* name, Open&& open) {
    // Only "not found" leads to the second spelling. Any other failure, such as a denied access,
    // says that the element may exist, and a second try would hide that answer behind its own.
    const HRESULT result = open(name);
    return result != STG_E_FILENOTFOUND || !name ? result : open(NarrowForm(name).c_str());
}

}  // namespace

HRESULT OpenSubStream(IStorage* parent, bool readOnly, const wchar_t* name, IStream** out) {
    return OpenUnderEitherName(name, [&](const wchar_t* form) {
        return Delivered(parent->OpenStream(form, nullptr, readOnly ? kOpenToRead : kOpenToWrite, 0, out), out);
    });
}

HRESULT OpenSubStorage(IStorage* parent, bool readOnly, const wchar_t* name, IStorage** out) {
    return OpenUnderEitherName(name, [&](const wchar_t* form) {
        return Delivered(parent->OpenStorage(form, nullptr, readOnly ? kOpenToRead : kOpenToWrite, nullptr, 0, out),
                         out);
    });
}

ComPtr<IStream> OpenSubStream(IStorage* parent, const wchar_t* name) {
    ComPtr<IStream> stream;
    Check(OpenSubStream(parent, true, name, &stream));
    return stream;
}

ComPtr<IStorage> OpenSubStorage(IStorage* parent, const wchar_t* name) {
    ComPtr<IStorage> storage;
    Check(OpenSubStorage(parent, true, name, &storage));
    return storage;
}

// Gives null when the storage is absent or damaged; any other failure is thrown, so null can be
// read as "leave this part out".
ComPtr<IStorage> TryOpenSubStorage(IStorage* parent, const wchar_t* name) {
    ComPtr<IStorage> storage;
    TolerateDamage(OpenSubStorage(parent, true, name, &storage));
    return storage;
}

ComPtr<IStream> CreateSubStream(IStorage* parent, const std::wstring& name) {
    ComPtr<IStream> stream;
    // Taken once, so that the call and the check of its result look at the same pointer.
    IStream** out = &stream;
    Check(Delivered(parent->CreateStream(name.c_str(), kCreate, 0, 0, out), out));
    return stream;
}

ComPtr<IStorage> CreateSubStorage(IStorage* parent, const std::wstring& name) {
    ComPtr<IStorage> storage;
    IStorage** out = &storage;
    Check(Delivered(parent->CreateStorage(name.c_str(), kCreate, 0, 0, out), out));
    return storage;
}

void WriteAllBytes(IStream* stream, Bytes bytes) {
    CStreamArchive(stream, ArchiveMode::Store).WriteBuffer(bytes.data(), bytes.size());
}

std::vector<std::uint8_t> ReadAllBytes(IStream* stream) {
    return CStreamArchive(stream, ArchiveMode::Load).ReadAllBytes();
}

void Rewind(IStream* stream) { CStreamArchive(stream, ArchiveMode::Load).Seek(0); }

void SaveObjectToStorage(IUnknown* object, IStorage* storage, BOOL sameAsLoad) {
    // OleSave's steps, because not every OleSave reports a failure of the last.
    const auto persist = As<IPersistStorage>(object);
    CLSID classId;
    Check(persist->GetClassID(&classId));
    // The identifier goes into the storage itself, beside the elements that the object writes, so
    // a reader can create the right class before it loads anything.
    Check(WriteClassStg(storage, classId));
    Check(persist->Save(storage, sameAsLoad));
    // Comes last because a transacted storage drops whatever has not been committed when it is
    // released.
    Check(storage->Commit(STGC_DEFAULT));
}

void SaveObjectToStream(IUnknown* object, IStream* stream) {
    // OleSaveToStream writes the class identifier and then calls the object's Save;
    // LoadObjectFromStream undoes the two steps in the same order.
    Check(OleSaveToStream(As<IPersistStream>(object), stream));
}

void SaveObjectToSubStorage(IStorage* parent, IUnknown* object, const std::wstring& name, BOOL sameAsLoad) {
    SaveObjectToStorage(object, CreateSubStorage(parent, name), sameAsLoad);
}

void SaveObjectToSubStream(IStorage* parent, IUnknown* object, const std::wstring& name) {
    SaveObjectToStream(object, CreateSubStream(parent, name));
}

// A child that has a storage form is kept in it, and a failure there is the answer: the stream form of one of ours
// would lack its children and version, and a host's object that fails one form has not told us the other is whole.
void SaveChildObject(IStorage* parent, IUnknown* object, const std::wstring& name, BOOL sameAsLoad) {
    // The storage form is asked for first, so an object that has both forms never reaches the
    // stream branch.
    if (TryAs<IPersistStorage>(object)) {
        WriteSubStorage(parent, name, [&](IStorage* storage) { SaveObjectToStorage(object, storage, sameAsLoad); });
    } else {
        WriteSubStream(parent, name, [&](IStream* stream) { SaveObjectToStream(object, stream); });
    }
}

void LoadObjectFromStorage(IStorage* storage, IUnknown* object) { Check(As<IPersistStorage>(object)->Load(storage)); }

void LoadObjectFromStream(IStream* stream, IUnknown* object) {
    const auto persist = As<IPersistStream>(object);
    // The object exists already, so the identifier is dropped. Reading it moves the stream on by
    // 16 bytes, to where the object's own data begins.
    CStreamArchive(stream, ArchiveMode::Load).ReadGuid();
    Check(persist->Load(stream));
}

namespace {

ComPtr<ILockBytes> LockBytesOn(HGLOBAL block, bool deleteOnRelease) {
    ComPtr<ILockBytes> bytes;
    Check(CreateILockBytesOnHGlobal(block, deleteOnRelease, &bytes));
    return bytes;
}

}  // namespace

ComPtr<IStorage> CreateMemoryDocfile(HGLOBAL block, bool deleteOnRelease) {
    if (block && GlobalSize(block) != 0) {
        const Bytes bytes = LockedBytes(block).Get();
        return ReadStorage(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    // Without a block the file grows in an array of its own. With an empty block it is laid out on
    // that block, so the caller finds the compound file under the handle it passed in.
    if (!block) return CreateDocfileOn(Make<GrowingLockBytes>());
    const auto bytes = LockBytesOn(block, deleteOnRelease);
    const auto storage = CreateDocfileOn(bytes);
    Check(bytes->Flush());
    return storage;
}

ComPtr<IStream> CreateMemoryStream(Bytes content) {
    ComPtr<IStream> stream;
    Check(CreateStreamOnHGlobal(nullptr, TRUE, &stream));
    WriteAllBytes(stream, content);
    // Writing leaves the position at the end, where a reader would get nothing.
    Rewind(stream);
    return stream;
}

MemoryStreamContent::MemoryStreamContent(ComPtr<IStream> stream) : stream_(std::move(stream)) {
    HGLOBAL block = nullptr;
    // Works only for a stream that CreateStreamOnHGlobal made; another kind is answered with an
    // error.
    Check(GetHGlobalFromStream(stream_.Get(), &block));
    STATSTG stat{};
    Check(stream_->Stat(&stat, STATFLAG_NONAME));
    // The block may be larger than what was written to it.
    const Bytes all = block_.emplace(block).Get();
    // With a block of 4096 bytes and 100 written, the view covers 100. Taking the smaller of the
    // two also keeps it inside the block.
    bytes_ = all.first(std::min<std::uint64_t>(all.size(), stat.cbSize.QuadPart));
}

}  // namespace fixtara
