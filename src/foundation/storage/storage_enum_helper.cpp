#include "foundation/storage/storage_enum_helper.h"

#include <vector>

#include "foundation/storage/part_damage.h"
#include "foundation/storage/primitives.h"

namespace fixtara {
void CStorageEnumHelper::Attach(IStorage* storage) {
    storage_ = storage;
    enumerator_.Reset();
    name_.clear();
    stat_ = {};
    fetched_ = 0;
    named_.clear();
    IEnumSTATSTG** out = &enumerator_;
    if (storage) Check(Delivered(storage->EnumElements(0, nullptr, 0, out), out));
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
    const HRESULT answer = enumerator_ ? enumerator_->Next(1, &element, &fetched) : S_FALSE;
    const TaskMem<wchar_t> name(element.pwcsName);
    element.pwcsName = nullptr;
    Check(answer);
    if (fetched == 0) {
        name_.clear();
        stat_ = {};
        return false;
    }
    name_ = View(name.Get());
    Require(++fetched_ <= mostElements_ && named_.insert(name_).second, STG_E_DOCFILECORRUPT);
    stat_ = element;
    return true;
}

bool CStorageEnumHelper::NextStorage(ComPtr<IStorage>& storage) {
    storage.Reset();
    return NextOfType(STGTY_STORAGE) && AttemptPart([&] { storage = OpenStorage(); });
}

bool CStorageEnumHelper::NextStream(ComPtr<IStream>& stream) {
    stream.Reset();
    return NextOfType(STGTY_STREAM) && AttemptPart([&] { stream = OpenStream(); });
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
