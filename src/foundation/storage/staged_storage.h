// A storage kept in memory while a save is made, and created in its real storage once the save is over.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com/object.h"
#include "foundation/storage/element_names.h"
#include "foundation/storage/staged_enumerator.h"
#include "foundation/storage/staged_object.h"

// Answered only by a storage that keeps its elements in memory until they are created in their storage.
struct IStagedStorage : IUnknown {};
__CRT_UUID_DECL(IStagedStorage, 0xc21481cd, 0xac8a, 0x4785, 0x9f, 0x51, 0x38, 0x95, 0x2f, 0x55, 0x15, 0x35)

namespace fixtara {

struct StagedFolder;

struct StagedElement {
    std::wstring name;
    ComPtr<IStream> bytes;                 // a stream's, on memory; or
    std::shared_ptr<StagedFolder> folder;  // a storage's
    std::shared_ptr<Opening> opening;      // of the object last opened on it

    bool IsOpen() const noexcept { return opening && opening->IsLive(); }
};

struct StagedFolder {
    StagedFolder() = default;
    StagedFolder(const StagedFolder&) = delete;
    StagedFolder& operator=(const StagedFolder&) = delete;
    ~StagedFolder();

    std::map<std::wstring, StagedElement, FormatOrder> elements;  // by KeyOf their names
    std::optional<CLSID> classId;
    // For a file read into memory, the life of the folder within its parent's: what is opened in it lives until it is
    // released or the folder goes, however soon the object it was opened from is let go, as a host's object may keep
    // the storage it was loaded from. Null in a save, where what an object opens lives within the object's life, as
    // the platform's storages lend their elements.
    std::shared_ptr<Opening> presence;
    std::shared_ptr<StagedFolder> nextGoing;  // of the folders that are being let go; null until then
};

// Each object is one user's view of a folder, with the rights of its mode, for as long as its life lasts. The one
// over the real storage (the target) also sees the elements that the target held before: they can be replaced and
// destroyed, though the target itself is left alone until the save is over. Moving, renaming, copying, times, state
// bits, reverting and opening the target's own elements are needed by no save and answer
// STG_E_UNIMPLEMENTEDFUNCTION.
class StagedStorage final : public Object<IStorage, IStagedStorage>, private OpenObject {
public:
    // The storage that a save into `target` writes to.
    static ComPtr<StagedStorage> Over(IStorage* target);

    StagedStorage(std::wstring name, std::shared_ptr<StagedFolder> folder, std::shared_ptr<Opening> opening,
                  DWORD mode);

    // Ends the life of this object and of every one opened from it, and creates what was made here in the target,
    // every storage's elements middle first, up to the first call that the target refuses.
    void CreateElementsIn(IStorage* target);

    // Destroys the target's elements that the save destroyed and did not make again.
    void DestroyGoneElements(IStorage* target);

    STDMETHODIMP CreateStream(const OLECHAR* name, DWORD mode, DWORD, DWORD, IStream** out) noexcept override;
    STDMETHODIMP OpenStream(const OLECHAR* name, void*, DWORD mode, DWORD, IStream** out) noexcept override;
    STDMETHODIMP CreateStorage(const OLECHAR* name, DWORD mode, DWORD, DWORD, IStorage** out) noexcept override;
    STDMETHODIMP OpenStorage(const OLECHAR* name, IStorage*, DWORD mode, SNB, DWORD, IStorage** out) noexcept override;
    STDMETHODIMP Commit(DWORD flags) noexcept override;
    STDMETHODIMP EnumElements(DWORD, void*, DWORD, IEnumSTATSTG** out) noexcept override;
    STDMETHODIMP DestroyElement(const OLECHAR* name) noexcept override;
    STDMETHODIMP SetClass(REFCLSID classId) noexcept override;
    STDMETHODIMP Stat(STATSTG* out, DWORD flags) noexcept override;

    STDMETHODIMP CopyTo(DWORD, const IID*, SNB, IStorage*) noexcept override { return STG_E_UNIMPLEMENTEDFUNCTION; }
    STDMETHODIMP MoveElementTo(const OLECHAR*, IStorage*, const OLECHAR*, DWORD) noexcept override {
        return STG_E_UNIMPLEMENTEDFUNCTION;
    }
    STDMETHODIMP Revert() noexcept override { return STG_E_UNIMPLEMENTEDFUNCTION; }
    STDMETHODIMP RenameElement(const OLECHAR*, const OLECHAR*) noexcept override { return STG_E_UNIMPLEMENTEDFUNCTION; }
    STDMETHODIMP SetElementTimes(const OLECHAR*, const FILETIME*, const FILETIME*, const FILETIME*) noexcept override {
        return STG_E_UNIMPLEMENTEDFUNCTION;
    }
    STDMETHODIMP SetStateBits(DWORD, DWORD) noexcept override { return STG_E_UNIMPLEMENTEDFUNCTION; }

private:
    // What the target held when the save began, less what the save has taken away.
    struct TargetElements {
        ComPtr<IStorage> storage;
        std::map<std::wstring, ListedElement, FormatOrder> seen;  // by KeyOf their names
        std::vector<std::wstring> gone;
    };

    template <class I>
    HRESULT Create(const OLECHAR* name, DWORD mode, I** out) noexcept;
    template <class I>
    HRESULT Open(const OLECHAR* name, DWORD mode, I** out) noexcept;
    template <class I>
    HRESULT Lend(StagedElement& element, DWORD mode, I** out);

    StagedElement* Find(const OLECHAR* name) const;
    const ListedElement* Seen(const OLECHAR* name) const;
    void Remove(const OLECHAR* name);
    std::optional<ListedElement> ElementAfter(const std::wstring* key) const;

    std::wstring name_;
    std::shared_ptr<StagedFolder> folder_;
    std::optional<TargetElements> target_;
};

}  // namespace fixtara
