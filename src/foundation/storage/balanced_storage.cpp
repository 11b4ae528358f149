#include "foundation/storage/balanced_storage.h"

#include <algorithm>
#include <map>
#include <ranges>
#include <span>

#include "com/object.h"
#include "com/owners.h"
#include "com/query.h"
#include "foundation/storage/primitives.h"

// Answered only by a storage that keeps its elements in memory until they are created in their storage.
struct IStagedStorage : IUnknown {};
__CRT_UUID_DECL(IStagedStorage, 0xc21481cd, 0xac8a, 0x4785, 0x9f, 0x51, 0x38, 0x95, 0x2f, 0x55, 0x15, 0x35)

namespace fixtara {
namespace {

constexpr std::size_t kLongestName = 31;  // characters, as the format keeps them

// The format's own order: the shorter name first, then by the upper-case letters.
struct FormatOrder {
    bool operator()(const std::wstring& a, const std::wstring& b) const noexcept {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    }
};

std::wstring KeyOf(std::wstring_view name) {
    std::wstring upper(name);
    CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    return upper;
}

bool IsValidName(const OLECHAR* name) noexcept {
    if (!name || !*name) return false;
    const std::wstring_view view(name);
    return view.size() <= kLongestName && view.find_first_of(L"/\\:!") == std::wstring_view::npos;
}

template <class T>
void AppendMiddleFirst(std::span<const T> sorted, std::vector<T>& order) {
    if (sorted.empty()) return;
    const std::size_t middle = sorted.size() / 2;
    order.push_back(sorted[middle]);
    AppendMiddleFirst(sorted.first(middle), order);
    AppendMiddleFirst(sorted.subspan(middle + 1), order);
}

// A snapshot of a storage's elements.
class ElementList final : public Object<IEnumSTATSTG> {
public:
    struct Item {
        std::wstring name;
        STATSTG stat;  // without its name
    };

    explicit ElementList(std::vector<Item> items, std::size_t at = 0) : items_(std::move(items)), at_(at) {}

    STDMETHODIMP Next(ULONG count, STATSTG* out, ULONG* fetched) noexcept override {
        if (!out || (!fetched && count != 1)) return E_POINTER;
        ULONG done = 0;
        const HRESULT result = Guard([&] {
            for (; done < count && at_ < items_.size(); ++done, ++at_) {
                const Item& item = items_[at_];
                out[done] = item.stat;
                out[done].pwcsName = CopyToTaskMem<wchar_t>({item.name.c_str(), item.name.size() + 1}).Detach();
            }
        });
        if (FAILED(result)) {
            for (ULONG i = 0; i < done; ++i) CoTaskMemFree(out[i].pwcsName);
            done = 0;
        }
        if (fetched) *fetched = done;
        return FAILED(result) ? result : done == count ? S_OK : S_FALSE;
    }
    STDMETHODIMP Skip(ULONG count) noexcept override {
        at_ = std::min<std::size_t>(items_.size(), at_ + count);
        return at_ < items_.size() || count == 0 ? S_OK : S_FALSE;
    }
    STDMETHODIMP Reset() noexcept override {
        at_ = 0;
        return S_OK;
    }
    STDMETHODIMP Clone(IEnumSTATSTG** out) noexcept override {
        if (!out) return E_POINTER;
        return Guard([&] { *out = Make<ElementList>(items_, at_).Detach(); });
    }

private:
    std::vector<Item> items_;
    std::size_t at_;
};

// What a save creates, held until it is created in its real storage. The one over that storage (the target) sees
// what the target held before: enumerating, opening and destroying reach those elements too, and the class and state
// bits go straight to it.
class StagedStorage final : public Object<IStorage, IStagedStorage> {
public:
    StagedStorage(std::wstring name, ComPtr<IStorage> target) : name_(std::move(name)), target_(std::move(target)) {}

    // What was made here, in the storage that it was made for or any other.
    void CreateElementsIn(IStorage* storage) const { CreateAll(elements_ | std::views::values, storage); }

    STDMETHODIMP CreateStream(const OLECHAR* name, DWORD mode, DWORD, DWORD, IStream** out) noexcept override {
        return Create(name, mode, out, [&] {
            ComPtr<IStream> stream;
            Check(CreateStreamOnHGlobal(nullptr, TRUE, &stream));
            return Element{name, stream, nullptr};
        });
    }
    STDMETHODIMP OpenStream(const OLECHAR* name, void* reserved1, DWORD mode, DWORD reserved2,
                            IStream** out) noexcept override {
        if (!out) return STG_E_INVALIDPOINTER;
        *out = nullptr;
        return Guard([&] {
            if (const Element* element = Find(name)) {
                Require(element->stream != nullptr, STG_E_FILENOTFOUND);
                ComPtr<IStream> copy;
                Check(element->stream->Clone(&copy));
                Rewind(copy);
                *out = copy.Detach();
                return S_OK;
            }
            return target_ ? target_->OpenStream(name, reserved1, mode, reserved2, out) : STG_E_FILENOTFOUND;
        });
    }
    STDMETHODIMP CreateStorage(const OLECHAR* name, DWORD mode, DWORD, DWORD, IStorage** out) noexcept override {
        return Create(name, mode, out, [&] { return Element{name, nullptr, Make<StagedStorage>(name, nullptr)}; });
    }
    STDMETHODIMP OpenStorage(const OLECHAR* name, IStorage* priority, DWORD mode, SNB exclude, DWORD reserved,
                             IStorage** out) noexcept override {
        if (!out) return STG_E_INVALIDPOINTER;
        *out = nullptr;
        return Guard([&] {
            if (const Element* element = Find(name)) {
                Require(element->storage != nullptr, STG_E_FILENOTFOUND);
                return element->storage->QueryInterface(IID_PPV_ARGS(out));
            }
            return target_ ? target_->OpenStorage(name, priority, mode, exclude, reserved, out) : STG_E_FILENOTFOUND;
        });
    }
    STDMETHODIMP CopyTo(DWORD count, const IID* excluded, SNB names, IStorage* storage) noexcept override {
        if (!storage || (count && !excluded)) return STG_E_INVALIDPOINTER;
        const std::span<const IID> iids(excluded, count);
        const bool streams = std::ranges::find(iids, IID_IStream) == iids.end();
        const bool storages = std::ranges::find(iids, IID_IStorage) == iids.end();
        return Guard([&] {
            if (target_) Check(target_->CopyTo(count, excluded, names, storage));
            if (classSet_ && !target_) Check(storage->SetClass(classId_));
            std::vector<Element> chosen;
            for (const auto& [key, element] : elements_) {
                bool named = false;
                for (SNB name = names; name && *name; ++name) named = named || KeyOf(*name) == key;
                if (!named && (element.stream ? streams : storages)) chosen.push_back(element);
            }
            CreateAll(chosen, storage);
        });
    }
    STDMETHODIMP MoveElementTo(const OLECHAR* name, IStorage* storage, const OLECHAR* newName,
                               DWORD flags) noexcept override {
        if (!storage || !IsValidName(newName)) return !storage ? STG_E_INVALIDPOINTER : STG_E_INVALIDNAME;
        return Guard([&] {
            const auto found = IsValidName(name) ? elements_.find(KeyOf(name)) : elements_.end();
            if (found == elements_.end()) {
                return target_ ? target_->MoveElementTo(name, storage, newName, flags) : STG_E_FILENOTFOUND;
            }
            Element moved = found->second;
            moved.name = newName;
            WriteOrRemove(storage, moved.name, [&] { moved.CreateIn(storage); });
            if (flags == STGMOVE_MOVE) elements_.erase(found);
            return S_OK;
        });
    }
    // Nothing is kept anywhere but here until the save is over.
    STDMETHODIMP Commit(DWORD) noexcept override { return S_OK; }
    STDMETHODIMP Revert() noexcept override { return S_OK; }
    STDMETHODIMP EnumElements(DWORD, void*, DWORD, IEnumSTATSTG** out) noexcept override {
        if (!out) return STG_E_INVALIDPOINTER;
        *out = nullptr;
        return Guard([&] { *out = Make<ElementList>(Snapshot()).Detach(); });
    }
    STDMETHODIMP DestroyElement(const OLECHAR* name) noexcept override {
        if (!IsValidName(name)) return STG_E_INVALIDNAME;
        return Guard([&] {
            bool found = elements_.erase(KeyOf(name)) > 0;
            if (target_) {
                const HRESULT result = target_->DestroyElement(name);
                if (FAILED(result) && (result != STG_E_FILENOTFOUND || !found)) return result;
                found = true;
            }
            return found ? S_OK : STG_E_FILENOTFOUND;
        });
    }
    STDMETHODIMP RenameElement(const OLECHAR* name, const OLECHAR* newName) noexcept override {
        if (!IsValidName(name) || !IsValidName(newName)) return STG_E_INVALIDNAME;
        return Guard([&] {
            const auto found = elements_.find(KeyOf(name));
            if (found == elements_.end()) return target_ ? target_->RenameElement(name, newName) : STG_E_FILENOTFOUND;
            if (Exists(newName)) return STG_E_FILEALREADYEXISTS;
            Element renamed = found->second;
            renamed.name = newName;
            elements_.erase(found);
            elements_.emplace(KeyOf(newName), std::move(renamed));
            return S_OK;
        });
    }
    // The platform gives an element its times when it is created.
    STDMETHODIMP SetElementTimes(const OLECHAR* name, const FILETIME* created, const FILETIME* accessed,
                                 const FILETIME* modified) noexcept override {
        return Guard([&] {
            if (Find(name)) return S_OK;
            return target_ ? target_->SetElementTimes(name, created, accessed, modified) : STG_E_FILENOTFOUND;
        });
    }
    STDMETHODIMP SetClass(REFCLSID classId) noexcept override {
        if (target_) return target_->SetClass(classId);
        classId_ = classId;
        classSet_ = true;
        return S_OK;
    }
    STDMETHODIMP SetStateBits(DWORD bits, DWORD mask) noexcept override {
        if (target_) return target_->SetStateBits(bits, mask);
        stateBits_ = (stateBits_ & ~mask) | (bits & mask);
        stateMask_ |= mask;
        return S_OK;
    }
    STDMETHODIMP Stat(STATSTG* out, DWORD flags) noexcept override {
        if (!out) return STG_E_INVALIDPOINTER;
        if (target_) return target_->Stat(out, flags);
        *out = {};
        out->type = STGTY_STORAGE;
        out->grfMode = kCreate;
        out->clsid = classId_;
        out->grfStateBits = stateBits_;
        if (flags & STATFLAG_NONAME) return S_OK;
        return Guard([&] { out->pwcsName = CopyToTaskMem<wchar_t>({name_.c_str(), name_.size() + 1}).Detach(); });
    }

private:
    struct Element {
        std::wstring name;
        ComPtr<IStream> stream;         // a stream's, or
        ComPtr<StagedStorage> storage;  // a storage's

        void CreateIn(IStorage* parent) const {
            if (stream) return WriteAllBytes(CreateSubStream(parent, name), ContentOf(stream));
            const auto created = CreateSubStorage(parent, name);
            if (storage->classSet_) Check(created->SetClass(storage->classId_));
            // State bits are the writer's own notes, which not every platform keeps (Wine's refuses them).
            if (storage->stateMask_) created->SetStateBits(storage->stateBits_, storage->stateMask_);
            storage->CreateElementsIn(created);
            Check(created->Commit(STGC_DEFAULT));
        }

        static std::vector<std::uint8_t> ContentOf(IStream* stream) {
            HGLOBAL block = nullptr;
            Check(GetHGlobalFromStream(stream, &block));
            STATSTG stat{};
            Check(stream->Stat(&stat, STATFLAG_NONAME));
            const LockedBytes locked(block);
            const Bytes all = locked.Get();
            const Bytes content = all.first(std::min<std::uint64_t>(all.size(), stat.cbSize.QuadPart));
            return {content.begin(), content.end()};
        }
    };

    // Each element is created even when one before it failed, and one that failed is taken away again.
    static void CreateAll(auto&& inFormatOrder, IStorage* storage) {
        std::vector<const Element*> sorted, order;
        for (const Element& element : inFormatOrder) sorted.push_back(&element);
        AppendMiddleFirst<const Element*>(sorted, order);
        FirstFailure steps;
        for (const Element* element : order) {
            steps.Run([&] { WriteOrRemove(storage, element->name, [&] { element->CreateIn(storage); }); });
        }
        steps.Report();
    }

    template <class I, class Make>
    HRESULT Create(const OLECHAR* name, DWORD mode, I** out, Make&& make) noexcept {
        if (!out) return STG_E_INVALIDPOINTER;
        *out = nullptr;
        if (!IsValidName(name)) return STG_E_INVALIDNAME;
        return Guard([&] {
            if (!(mode & STGM_CREATE) && Exists(name)) return STG_E_FILEALREADYEXISTS;
            Element element = make();
            IUnknown* made = element.stream ? static_cast<IUnknown*>(element.stream.Get())
                                            : static_cast<IStorage*>(element.storage.Get());
            elements_.insert_or_assign(KeyOf(name), std::move(element));
            return made->QueryInterface(IID_PPV_ARGS(out));
        });
    }

    const Element* Find(const OLECHAR* name) const {
        if (!IsValidName(name)) return nullptr;
        const auto found = elements_.find(KeyOf(name));
        return found == elements_.end() ? nullptr : &found->second;
    }

    bool Exists(const OLECHAR* name) const {
        if (Find(name)) return true;
        if (!target_) return false;
        ComPtr<IStream> stream;
        ComPtr<IStorage> storage;
        return SUCCEEDED(target_->OpenStream(name, nullptr, kOpenToRead, 0, &stream)) ||
               SUCCEEDED(target_->OpenStorage(name, nullptr, kOpenToRead, nullptr, 0, &storage));
    }

    // The target's elements that nothing here replaces, and then those here.
    std::vector<ElementList::Item> Snapshot() const {
        std::vector<ElementList::Item> items;
        ComPtr<IEnumSTATSTG> before;
        if (target_ && SUCCEEDED(target_->EnumElements(0, nullptr, 0, &before))) {
            for (STATSTG stat{}; before->Next(1, &stat, nullptr) == S_OK; stat = {}) {
                const TaskMem<wchar_t> name(stat.pwcsName);
                stat.pwcsName = nullptr;
                if (!elements_.contains(KeyOf(name.Get()))) items.push_back({name.Get(), stat});
            }
        }
        for (const auto& [key, element] : elements_) {
            STATSTG stat{};
            if (element.stream) {
                Check(element.stream->Stat(&stat, STATFLAG_NONAME));
            } else {
                Check(element.storage->Stat(&stat, STATFLAG_NONAME));
            }
            items.push_back({element.name, stat});
        }
        return items;
    }

    std::wstring name_;
    ComPtr<IStorage> target_;
    std::map<std::wstring, Element, FormatOrder> elements_;  // by KeyOf their names
    CLSID classId_{};
    bool classSet_ = false;
    DWORD stateBits_ = 0, stateMask_ = 0;
};

}  // namespace

void SaveBalanced(IStorage* target, const std::function<void(IStorage*)>& save) {
    if (TryAs<IStagedStorage>(target)) return save(target);
    const auto staged = Make<StagedStorage>(L"", ComPtr<IStorage>(target));
    FirstFailure steps;
    steps.Run([&] { save(staged.Get()); });
    steps.Run([&] { staged->CreateElementsIn(target); });
    steps.Report();
}

std::vector<std::wstring> MiddleFirst(std::vector<std::wstring> names) {
    std::ranges::sort(names,
                      [](const std::wstring& a, const std::wstring& b) { return FormatOrder()(KeyOf(a), KeyOf(b)); });
    std::vector<std::wstring> order;
    AppendMiddleFirst<std::wstring>(names, order);
    return order;
}

}  // namespace fixtara
