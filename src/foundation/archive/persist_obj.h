// The plain classes that an archive can create by name.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "foundation/archive/archive_base.h"

namespace fixtara {

struct PersistClassRecord {
    std::wstring_view ClassName;
    std::size_t ObjectSize;
    std::uint32_t Schema;
    std::shared_ptr<CPersistObj> (*CreateObject)();
    const PersistClassRecord* Next = nullptr;

    template <class T>
    static constexpr PersistClassRecord Of(std::wstring_view name) noexcept {
        return {name, sizeof(T), 0x00060004, []() -> std::shared_ptr<CPersistObj> { return std::make_shared<T>(); }};
    }
};

// The record of CPersistObj, with the others behind it.
extern const PersistClassRecord* const g_pFirstPersistClass;

// For the static initialiser of a derived class; the list does not change once the module is loaded.
const PersistClassRecord& RegisterPersistClass(PersistClassRecord& record) noexcept;

class CPersistObj {
public:
    virtual ~CPersistObj() = default;
    virtual const PersistClassRecord& GetRuntimeClass() const noexcept { return *g_pFirstPersistClass; }

    // A derived class calls this first.
    virtual void Serialize(CArchiveBase& archive);

    std::uint16_t SchemaLow = 0;
    std::uint16_t SchemaHigh = 0;
};

}  // namespace fixtara
