#include "foundation/archive/persist_obj.h"

#include <utility>

namespace fixtara {
namespace {

constinit PersistClassRecord baseRecord = PersistClassRecord::Of<CPersistObj>(L"CPersistObj");

}  // namespace

constinit const PersistClassRecord* const g_pFirstPersistClass = &baseRecord;

const PersistClassRecord& RegisterPersistClass(PersistClassRecord& record) noexcept {
    record.Next = std::exchange(baseRecord.Next, &record);
    return record;
}

void CPersistObj::Serialize(CArchiveBase& archive) {
    if (archive.IsLoading()) {
        archive.Fields(SchemaLow, SchemaHigh);
    } else {
        archive.WriteInt16(LOWORD(GetRuntimeClass().Schema));
        archive.WriteInt16(HIWORD(GetRuntimeClass().Schema));
    }
}

}  // namespace fixtara
