/*
 * Keeps a storage's elements in memory as a tree of folders and byte streams, and lends out
 * objects that work on them. A storage made by Over stands in front of a target: it lists the
 * target's elements beside its own and notes which are to go, and the target changes only in
 * CreateElementsIn and DestroyGoneElements. Each lent object gets an Opening, which ends when its
 * element is replaced or destroyed. A key stands in the folder or among the target's seen
 * elements, not in both, since Create removes the old entry first.
 */
#include "foundation/storage/staged_storage.h"

#include "com/owners.h"
#include "foundation/storage/balanced_storage.h"
#include "foundation/storage/part_stream.h"
#include "foundation/storage/primitives.h"
#include "foundation/storage/staged_stream.h"
#include "foundation/storage/storage_enum_helper.h"

namespace fixtara {
namespace {

// Indexed by Kind, so the order must stay that of the enum: kStream is 0, kStorage is 1.
constexpr DWORD kTypeOf[] = {STGTY_STREAM, STGTY_STORAGE};

template <class I>
constexpr Kind KindOf() {
    return std::is_same_v<I, IStream> ? Kind::kStream : Kind::kStorage;
}

// Exactly one of `folder` and `bytes` is set, and the rest of the code tells a storage from a
// stream by which one it is.
StagedElement NewElement(const OLECHAR* name, Kind kind) {
    StagedElement element;
    element.name = name;
    if (kind == Kind::kStorage) {
        element.folder = std::make_shared<StagedFolder>();
    } else {
        element.bytes = EmptyElementStream();
    }
    return element;
}

// The stream's position is wherever its last user left it, so reading without the rewind could
// miss the start.
std::vector<std::uint8_t> ContentOf(IStream* bytes) {
    Rewind(bytes);
    return ReadAllBytes(bytes);
}

ListedElement ListingOf(const StagedElement& element) {
    ListedElement listed{element.name, {}};
    if (element.bytes) {
        // STATFLAG_NONAME keeps the stream from allocating a name that nobody here would free; the
        // listing carries the element's own.
        Check(element.bytes->Stat(&listed.stat, STATFLAG_NONAME));
    } else {
        listed.stat.type = STGTY_STORAGE;
        listed.stat.clsid = element.folder->classId.value_or(CLSID_NULL);
    }
    return listed;
}

void CreateAll(const StagedFolder& folder, IStorage* storage);

// Whatever the target refuses ends the save where it stands: what was half written is left to the host, which may
// revert it.
void CreateIn(const StagedElement& element, IStorage* parent) {
    if (element.bytes) return WriteAllBytes(CreateSubStream(parent, element.name), ContentOf(element.bytes));
    const auto storage = CreateSubStorage(parent, element.name);
    CreateAll(*element.folder, storage);
    // A substorage is committed once all its content is in, so the innermost are committed first.
    Check(storage->Commit(STGC_DEFAULT));
}

void CreateAll(const StagedFolder& folder, IStorage* storage) {
    // A folder that was given no class leaves the target's class as it is.
    if (folder.classId) Check(storage->SetClass(*folder.classId));
    std::vector<std::wstring> names;
    for (const auto& [key, element] : folder.elements) names.push_back(element.name);
    for (const std::wstring& name : MiddleFirst(std::move(names))) CreateIn(folder.elements.at(KeyOf(name)), storage);
}

// The first entry of `map` past `key`, or the first of all.
template <class Map>
auto EntryAfter(const Map& map, const std::wstring* key) {
    // The key itself need not be there any more: with A and C left, the entry past a destroyed B
    // is C.
    return key ? map.upper_bound(*key) : map.begin();
}

}  // namespace

// The folders within go one at a time, each emptied of its own folders first, and not each within its holder's end: a
// file may nest storages deeper than a stack goes. The list is linked through the folders, for an end asks no memory.
StagedFolder::~StagedFolder() {
    std::shared_ptr<StagedFolder> going;
    const auto take = [&](StagedFolder& folder) {
        for (auto& [key, element] : folder.elements) {
            // The count is 0 for a stream and above 1 for a folder that something else still
            // holds; such a folder is left to its last holder.
            if (element.folder.use_count() != 1) continue;
            element.folder->nextGoing = std::move(going);
            going = std::move(element.folder);
        }
    };
    take(*this);
    while (going) {
        const std::shared_ptr<StagedFolder> folder = std::move(going);
        // The rest of the list is taken back before `take` puts this folder's own folders in front
        // of it. If A holds B and C, and B holds D, then C goes first, then B, then D.
        going = std::move(folder->nextGoing);
        take(*folder);
    }
}

// Only names and stats are read from the target here. The mode is kCreate, which lets the staged
// storage be both read and changed.
ComPtr<StagedStorage> StagedStorage::Over(IStorage* target) {
    auto staged = Make<StagedStorage>(L"", std::make_shared<StagedFolder>(), std::make_shared<Opening>(), kCreate);
    TargetElements& elements = staged->target_.emplace();
    elements.storage = target;
    for (CStorageEnumHelper element(target); element.Next();) {
        elements.seen.emplace(KeyOf(element.GetName()), ListedElement{element.GetName(), element.GetStat()});
    }
    return staged;
}

StagedStorage::StagedStorage(std::wstring name, std::shared_ptr<StagedFolder> folder, std::shared_ptr<Opening> opening,
                             DWORD mode)
    : OpenObject(std::move(opening), mode), name_(std::move(name)), folder_(std::move(folder)) {}

void StagedStorage::CreateElementsIn(IStorage* target) {
    // Ended first, so that this object and those whose lives hang from it answer STG_E_REVERTED
    // before the copying starts.
    Life()->End();
    CreateAll(*folder_, target);
}

void StagedStorage::DestroyGoneElements(IStorage* target) {
    if (!target_) return;
    for (const std::wstring& name : target_->gone) {
        // A name that was destroyed and then created anew is in both lists. It is passed over, for
        // destroying it could take away the element that CreateElementsIn writes under it.
        if (!folder_->elements.contains(KeyOf(name))) Check(target->DestroyElement(name.c_str()));
    }
}

STDMETHODIMP StagedStorage::CreateStream(const OLECHAR* name, DWORD mode, DWORD, DWORD, IStream** out) noexcept {
    return Create(name, mode, out);
}

STDMETHODIMP StagedStorage::OpenStream(const OLECHAR* name, void*, DWORD mode, DWORD, IStream** out) noexcept {
    return Open(name, mode, out);
}

STDMETHODIMP StagedStorage::CreateStorage(const OLECHAR* name, DWORD mode, DWORD, DWORD, IStorage** out) noexcept {
    return Create(name, mode, out);
}

STDMETHODIMP StagedStorage::OpenStorage(const OLECHAR* name, IStorage*, DWORD mode, SNB, DWORD,
                                        IStorage** out) noexcept {
    return Open(name, mode, out);
}

// Nothing is held back from the folder, so there is nothing to commit.
STDMETHODIMP StagedStorage::Commit(DWORD) noexcept { return Permit(Use::kLook); }

STDMETHODIMP StagedStorage::EnumElements(DWORD, void*, DWORD, IEnumSTATSTG** out) noexcept {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (const HRESULT permitted = Permit(Use::kLook); FAILED(permitted)) return permitted;
    return Guard([&] {
        // The enumerator and its clones share this reference, so the storage lives on while they
        // do, even if the host has let it go.
        const ComPtr<StagedStorage> self(this);
        *out = Make<StagedEnumerator>([self](const std::wstring* key) { return self->ElementAfter(key); }).Detach();
    });
}

STDMETHODIMP StagedStorage::DestroyElement(const OLECHAR* name) noexcept {
    if (!name) return STG_E_INVALIDPOINTER;
    if (const HRESULT permitted = Permit(Use::kChange); FAILED(permitted)) return permitted;
    return Guard([&] {
        // Find and Seen give null for a name that is not valid, so such a name is answered as not
        // found.
        if (!Find(name) && !Seen(name)) return STG_E_FILENOTFOUND;
        Remove(name);
        return S_OK;
    });
}

STDMETHODIMP StagedStorage::SetClass(REFCLSID classId) noexcept {
    if (const HRESULT permitted = Permit(Use::kChange); FAILED(permitted)) return permitted;
    folder_->classId = classId;
    return S_OK;
}

STDMETHODIMP StagedStorage::Stat(STATSTG* out, DWORD flags) noexcept {
    if (!out) return STG_E_INVALIDPOINTER;
    if (const HRESULT permitted = Permit(Use::kLook); FAILED(permitted)) return permitted;
    if (target_) {
        const HRESULT result = target_->storage->Stat(out, flags);
        // The target answers for everything but a class set since, which it has not been given
        // yet.
        if (SUCCEEDED(result) && folder_->classId) out->clsid = *folder_->classId;
        return result;
    }
    *out = {};
    out->type = STGTY_STORAGE;
    out->grfMode = Mode() & ~STGM_CREATE;  // the platform keeps it for a stream only
    out->clsid = folder_->classId.value_or(CLSID_NULL);
    return FillStat(*out, name_, flags);
}

template <class I>
HRESULT StagedStorage::Create(const OLECHAR* name, DWORD mode, I** out) noexcept {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = nullptr;
    if (!IsValidName(name)) return STG_E_INVALIDNAME;
    return Guard([&] {
        Check(Permit(Use::kLook));
        Check(CheckMode(mode, KindOf<I>(), Request::kCreate, Mode()));
        // CheckMode lets a creation with read access through in a storage opened to read, as
        // neither outranks the other; this second question refuses it. It comes last so that a bad
        // mode is answered before a missing right.
        Check(Permit(Use::kChange));
        if (!(mode & STGM_CREATE) && (Find(name) || Seen(name))) return STG_E_FILEALREADYEXISTS;
        // Made before the old element is removed, so a failure in making it leaves the old one in
        // place.
        StagedElement element = NewElement(name, KindOf<I>());
        // Joins the new folder to the chain of its holder, so that ending the holder's presence
        // also ends what is opened in here.
        if (element.folder && folder_->presence)
            element.folder->presence = std::make_shared<Opening>(folder_->presence);
        Remove(name);
        return Lend(folder_->elements[KeyOf(name)] = std::move(element), mode, out);
    });
}

// An element of the target is seen but not opened: no save reads what it replaces.
template <class I>
HRESULT StagedStorage::Open(const OLECHAR* name, DWORD mode, I** out) noexcept {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = nullptr;
    return Guard([&] {
        Check(Permit(Use::kLook));
        Check(CheckMode(mode, KindOf<I>(), Request::kOpen, Mode()));
        const DWORD type = kTypeOf[static_cast<int>(KindOf<I>())];
        // A seen element of the other type goes on to Find, which has no entry for its key, and so
        // ends as not found.
        if (const ListedElement* listed = Seen(name); listed && listed->stat.type == type) {
            return STG_E_UNIMPLEMENTEDFUNCTION;
        }
        StagedElement* element = Find(name);
        if (!element || ListingOf(*element).stat.type != type) return STG_E_FILENOTFOUND;
        // CheckMode takes exclusive sharing only, so a second opening beside a first is refused.
        if (element->IsOpen()) return STG_E_ACCESSDENIED;
        return Lend(*element, mode, out);
    });
}

// A new object on the element, which starts a life of its own within this object's, or within the folder's.
template <class I>
HRESULT StagedStorage::Lend(StagedElement& element, DWORD mode, I** out) {
    // With a presence in the folder, the new object outlives this storage object; without one, it
    // ends with it. The element keeps the opening too, so that Remove can end it.
    element.opening = std::make_shared<Opening>(folder_->presence ? folder_->presence : Life());
    if constexpr (KindOf<I>() == Kind::kStream) {
        // Successive openings share one stream, so a new one would otherwise start where the last
        // one stopped.
        Rewind(element.bytes);
        *out = Make<StagedStream>(element.name, element.bytes, element.opening, mode).Detach();
    } else {
        *out = Make<StagedStorage>(element.name, element.folder, element.opening, mode).Detach();
    }
    return S_OK;
}

// The pointer leads into the map and is good until that element is erased.
StagedElement* StagedStorage::Find(const OLECHAR* name) const {
    if (!IsValidName(name)) return nullptr;
    const auto found = folder_->elements.find(KeyOf(name));
    return found == folder_->elements.end() ? nullptr : &found->second;
}

const ListedElement* StagedStorage::Seen(const OLECHAR* name) const {
    if (!target_ || !IsValidName(name)) return nullptr;
    const auto found = target_->seen.find(KeyOf(name));
    return found == target_->seen.end() ? nullptr : &found->second;
}

// What goes ends the lives of the objects open on it. An element of the target is only marked, and goes at the end.
void StagedStorage::Remove(const OLECHAR* name) {
    if (StagedElement* element = Find(name)) {
        if (element->opening) element->opening->End();
        // Objects opened within a folder that has a presence hang from it and not from the opening
        // above, so both must be ended.
        if (element->folder && element->folder->presence) element->folder->presence->End();
        folder_->elements.erase(KeyOf(name));
    }
    if (const ListedElement* listed = Seen(name)) {
        // The name is copied before the erase, as `listed` points into the entry that goes.
        target_->gone.push_back(listed->name);
        target_->seen.erase(KeyOf(name));
    }
}

// Merges two sorted maps one step at a time: with B and D seen and A and C staged, the steps give
// A, B, C, D. This holds only while both maps are sorted by FormatOrder, the order compared with
// here.
std::optional<ListedElement> StagedStorage::ElementAfter(const std::wstring* key) const {
    Check(Permit(Use::kLook));
    const auto staged = EntryAfter(folder_->elements, key);
    const bool hasStaged = staged != folder_->elements.end();
    if (target_) {
        const auto seen = EntryAfter(target_->seen, key);
        if (seen != target_->seen.end() && (!hasStaged || FormatOrder()(seen->first, staged->first))) {
            return seen->second;
        }
    }
    if (!hasStaged) return std::nullopt;
    return ListingOf(staged->second);
}

}  // namespace fixtara
