// The elements of a storage, and single objects in them.
#pragma once

#include <optional>
#include <string>

#include "com/query.h"
#include "foundation/archive/memory_archive.h"
#include "foundation/archive/stream_archive.h"

namespace fixtara {

constexpr DWORD kOpenToRead = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kOpenToWrite = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kCreate = STGM_CREATE | kOpenToWrite;

// Both also find an element whose writer took a narrow name for a wide one.
HRESULT OpenSubStream(IStorage* parent, bool readOnly, const wchar_t* name, IStream** out);
HRESULT OpenSubStorage(IStorage* parent, bool readOnly, const wchar_t* name, IStorage** out);

// For reading; a missing element is a failure.
ComPtr<IStream> OpenSubStream(IStorage* parent, const wchar_t* name);
ComPtr<IStorage> OpenSubStorage(IStorage* parent, const wchar_t* name);

// Null when it does not open.
ComPtr<IStorage> TryOpenSubStorage(IStorage* parent, const wchar_t* name);

ComPtr<IStream> CreateSubStream(IStorage* parent, const std::wstring& name);
ComPtr<IStorage> CreateSubStorage(IStorage* parent, const std::wstring& name);

// "DataItem" and 12 give "DataItem12".
inline std::wstring ElementName(const wchar_t* prefix, long long number) { return prefix + std::to_wstring(number); }

void WriteAllBytes(IStream* stream, Bytes bytes);
std::vector<std::uint8_t> ReadAllBytes(IStream* stream);
void Rewind(IStream* stream);

// Leaves no half-written element behind: when `write` fails on the element, the element goes, and the failure goes on.
// An element that could not be created at all was not made by us, so whatever had its name before stays.
template <class Element, class Write>
void WriteOrRemove(IStorage* parent, const std::wstring& name, const ComPtr<Element>& element, Write&& write) {
    const HRESULT result = Guard([&] { write(element.Get()); });
    if (FAILED(result)) parent->DestroyElement(name.c_str());
    Check(result);
}

// `write` is given the new element.
template <class Write>
void WriteSubStream(IStorage* parent, const std::wstring& name, Write&& write) {
    WriteOrRemove(parent, name, CreateSubStream(parent, name), write);
}
template <class Write>
void WriteSubStorage(IStorage* parent, const std::wstring& name, Write&& write) {
    WriteOrRemove(parent, name, CreateSubStorage(parent, name), write);
}

// A stream that holds one record; `serialize` is given the archive.
template <class Serialize>
void WriteRecord(IStorage* parent, const wchar_t* name, Serialize&& serialize) {
    CMemoryArchive archive;
    serialize(archive);
    WriteSubStream(parent, name, [&](IStream* stream) { WriteAllBytes(stream, archive.Content()); });
}

template <class Serialize>
void ReadRecord(IStorage* parent, const wchar_t* name, Serialize&& serialize) {
    CMemoryArchive archive(ReadAllBytes(OpenSubStream(parent, name)));
    serialize(archive);
}

// A storage for an object that has that form, else a stream.
void SaveChildObject(IStorage* parent, IUnknown* object, const std::wstring& name, BOOL sameAsLoad);

// An object is stored behind its class identifier.
void SaveObjectToStorage(IUnknown* object, IStorage* storage, BOOL sameAsLoad);
void SaveObjectToStream(IUnknown* object, IStream* stream);
void SaveObjectToSubStorage(IStorage* parent, IUnknown* object, const std::wstring& name, BOOL sameAsLoad);
void SaveObjectToSubStream(IStorage* parent, IUnknown* object, const std::wstring& name);

// Into an object that exists, whatever class the identifier names.
void LoadObjectFromStorage(IStorage* storage, IUnknown* object);
void LoadObjectFromStream(IStream* stream, IUnknown* object);

// A file may name any class of the machine, so the new object sees no data until it has answered `I`.
template <class I>
ComPtr<I> CreateObjectFromStorage(IStorage* storage) {
    CLSID classId;
    Check(ReadClassStg(storage, &classId));
    auto object = CreateInstance<I>(classId);
    LoadObjectFromStorage(storage, object);
    return object;
}

template <class I>
ComPtr<I> CreateObjectFromStream(IStream* stream) {
    auto object = CreateInstance<I>(CStreamArchive(stream, ArchiveMode::Load).ReadGuid());
    Check(As<IPersistStream>(object)->Load(stream));
    return object;
}

inline ComPtr<IPhotometricObj> CreatePhotometricObj() { return CreateInstance<PhotometricObj, IPhotometricObj>(); }

// A new compound file in memory of its own for a null block, in the block for an empty one; else the elements of the
// one that the block holds, read by the library itself from a copy (read_storage.h): the block stays its owner's, and
// nothing written to the storage reaches it.
ComPtr<IStorage> CreateMemoryDocfile(HGLOBAL block, bool deleteOnRelease);

// A stream that owns its memory, positioned at its start.
ComPtr<IStream> CreateMemoryStream(Bytes content = {});

// What a stream of CreateMemoryStream holds, read where it lies, without a copy. The stream stays as it is, and must
// not be written, for as long as this lives.
class MemoryStreamContent {
public:
    explicit MemoryStreamContent(ComPtr<IStream> stream);
    Bytes Get() const noexcept { return bytes_; }

private:
    ComPtr<IStream> stream_;
    std::optional<LockedBytes> block_;
    Bytes bytes_;
};

}  // namespace fixtara
