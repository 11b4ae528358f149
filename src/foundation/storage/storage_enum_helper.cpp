#include "foundation/storage/storage_enum_helper.h"

#include <vector>

#include "foundation/storage/primitives.h"

namespace fixtara {

void CStorageEnumHelper::Attach(IStorage* storage) {
    storage_ = storage;
    enumerator_.Reset();
    name_.clear();
    type_ = 0;
    if (storage) Tolerate(storage->EnumElements(0, nullptr, 0, &enumerator_));
}

bool CStorageEnumHelper::Next(std::wstring_view prefix) {
    do {
        STATSTG element{};
        ULONG fetched = 0;
        if (enumerator_) Tolerate(enumerator_->Next(1, &element, &fetched));
        const TaskMem<wchar_t> name(element.pwcsName);
        name_ = View(name.Get());
        type_ = element.type;
        if (fetched == 0) return false;
    } while (!name_.starts_with(prefix));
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
        if (type_ == type) return true;
    }
    return false;
}

void DestroyElements(IStorage* storage, std::wstring_view prefix) {
    std::vector<std::wstring> names;
    for (CStorageEnumHelper element(storage); element.Next(prefix);) names.push_back(element.GetName());
    for (const std::wstring& name : names) Check(storage->DestroyElement(name.c_str()));
}

}  // namespace fixtara
