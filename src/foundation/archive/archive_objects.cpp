// Whole objects in an archive.

#include "com/property.h"
#include "foundation/archive/archive_base.h"
#include "foundation/archive/persist_obj.h"
#include "foundation/storage/global_storage.h"
#include "foundation/storage/primitives.h"

namespace fixtara {
namespace {

enum ObjectTag : long { kNullObject = 0, kNewObject = 1, kKnownObject = 2 };

template <class I>
ComPtr<I> ObjectIn(const GlobalBlock& block) {
    return CreateObjectFromStorage<I>(CreateMemoryDocfile(block.Get(), false));
}

}  // namespace

void CArchiveBase::WriteOleObject(IUnknown* object) { WriteHGlobal(CGlobalStorage::FromObject(object, FALSE).Get()); }

ComPtr<IUnknown> CArchiveBase::ReadOleObject() { return ObjectIn<IUnknown>(ReadHGlobal()); }

void CArchiveBase::WriteSharedObject(IUnknown* object) {
    const auto [entry, isNew] = context_.writtenShared.try_emplace(object, std::ssize(context_.writtenShared));
    WriteInt32(entry->second);
    if (isNew) WriteOleObject(object);
}

ComPtr<IProduct> CArchiveBase::ReadSharedObject() {
    const long id = ReadInt32();
    if (IsIndexOf(id, context_.readShared)) return context_.readShared[id];
    return context_.readShared.emplace_back(ObjectIn<IProduct>(ReadHGlobal()));
}

void CArchiveBase::WriteObject(CPersistObj* object) {
    if (!object) return WriteInt32(kNullObject);
    const auto [entry, isNew] = context_.writtenObjects.try_emplace(object, std::ssize(context_.writtenObjects));
    WriteInt32(isNew ? kNewObject : kKnownObject);
    WriteWString(object->GetRuntimeClass().ClassName);
    isNew ? object->Serialize(*this) : WriteInt32(entry->second);
}

std::shared_ptr<CPersistObj> CArchiveBase::ReadObject() {
    const long tag = ReadInt32();
    if (tag == kNullObject) return nullptr;
    if (tag != kNewObject && tag != kKnownObject) Fail(kInvalidData);

    const std::wstring className = ReadWString();
    if (tag == kKnownObject) {
        const long id = ReadInt32();
        if (!IsIndexOf(id, context_.readObjects)) Fail(STG_E_DOCFILECORRUPT);
        return context_.readObjects[id];
    }
    const PersistClassRecord* record = g_pFirstPersistClass;
    while (record && record->ClassName != className) record = record->Next;
    if (!record) Fail(kNoEntry);

    auto object = context_.readObjects.emplace_back(record->CreateObject());
    object->Serialize(*this);
    return object;
}

}  // namespace fixtara
