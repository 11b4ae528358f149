#include "foundation/storage/storage_enum_helper.h"

#include <vector>

#include "foundation/storage/element_names.h"
#include "foundation/storage/primitives.h"

namespace fixtara {
namespace {

// The names of a storage's elements rise strictly, so they come to an end with the entries of its directory; this is
// a last bound for a storage that a host implements itself: no file that fits in a 32-bit process has more entries.
constexpr std::uint64_t kMostElements = std::uint64_t{1} << 24;

}  // namespace

void CStorageEnumHelper::Attach(IStorage* storage) {
    storage_ = storage;
    enumerator_.Reset();
    name_.clear();
    stat_ = {};
    fetched_ = 0;
    IEnumSTATSTG** out = &enumerator_;
    if (storage) Tolerate(Delivered(storage->EnumElements(0, nullptr, 0, out), out));
}

bool CStorageEnumHelper::Next(std::wstring_view prefix) {
    while (Fetch()) {
        if (name_.starts_with(prefix)) return true;
    }
    return false;
}

bool CStorageEnumHelper::Fetch() {
    STATSTG element{};
    ULONG fetched = 0;
    const bool answered = enumerator_ && Tolerate(enumerator_->Next(1, &element, &fetched));
    const TaskMem<wchar_t> name(element.pwcsName);
    element.pwcsName = nullptr;
    if (!answered || fetched == 0) {
        name_.clear();
        stat_ = {};
        return false;
    }
    std::wstring next(View(name.Get()));
    Require(++fetched_ <= kMostElements && (fetched_ == 1 || ComesBefore(name_, next)), STG_E_DOCFILECORRUPT);
    name_ = std::move(next);
    stat_ = element;
    return true;
}

bool CStorageEnumHelper::NextStorage(ComPtr<IStorage>& storage) {
    storage.Reset();
    return NextOfType(STGTY_STORAGE) && Attempt([&] { storage = OpenStorage(); });
}

bool CStorageEnumHelper::NextStream(ComPtr<IStream>& stream) {
    stream.Reset();
    return NextOfType(STGTY_STREAM) && Attempt([&] { stream = OpenStream(); });
}

ComPtr<IStorage> CStorageEnumHelper::OpenStorage() const {
    Require(IsStorage(), STG_E_INVALIDFUNCTION);
    return OpenSubStorage(storage_, name_.c_str());
}

ComPtr<IStream> CStorageEnumHelper::OpenStream() const {
    Require(IsStream(), STG_E_INVALIDFUNCTION);
    return OpenSubStream(storage_, name_.c_str());
}

bool CStorageEnumHelper::NextOfType(DWORD type) {
    while (Next()) {
        if (stat_.type == type) return true;
    }
    return false;
}

void DestroyElements(IStorage* storage, std::wstring_view prefix) {
    std::vector<std::wstring> names;
    for (CStorageEnumHelper element(storage); element.Next(prefix);) names.push_back(element.GetName());
    for (const std::wstring& name : names) Check(storage->DestroyElement(name.c_str()));
}

}  // namespace fixtara
