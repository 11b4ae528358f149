// The binary form of everything that is stored: little-endian values, one after the other, without padding or tags.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "com/owners.h"
#include "typelib/interfaces.h"

namespace fixtara {

class CPersistObj;

// Its code is an HRESULT, except from a file archive, which passes on the system's plain error number.
struct CArchiveBaseException : ComError {};

struct CArchiveBaseVersionException : CArchiveBaseException {
    std::uint16_t Major;
    std::uint16_t Minor;
};

enum class ArchiveMode { Store = 1, Load = 2 };

// A record is described once, with Fields and Count, and the archive's mode decides the direction.
class CArchiveBase {
public:
    explicit CArchiveBase(ArchiveMode mode) noexcept : mode_(mode) {}
    CArchiveBase(const CArchiveBase&) = delete;
    CArchiveBase& operator=(const CArchiveBase&) = delete;
    virtual ~CArchiveBase() = default;

    bool IsLoading() const noexcept { return mode_ == ArchiveMode::Load; }

    template <class... T>
    void Fields(T&... fields) {
        (Field(fields), ...);
    }

    // Values without a count before them.
    template <class T>
    void Values(std::span<T> values) {
        IsLoading() ? ReadBuffer(values.data(), values.size_bytes()) : WriteBuffer(values.data(), values.size_bytes());
    }

    // The number of items that follow: `count` when storing. A negative one reads as 0.
    std::size_t Count(std::size_t count, std::size_t smallestItem);

    // A count, then each item as `serialize` describes it. Loading adds an item only once the one before it was read.
    template <class T, class Serialize>
    void Items(std::vector<T>& items, std::size_t smallestItem, Serialize&& serialize) {
        const std::size_t count = Count(items.size(), smallestItem);
        if (IsLoading()) items.clear();
        for (std::size_t i = 0; i < count; ++i) serialize(IsLoading() ? items.emplace_back() : items[i]);
    }

    // Fails unless the rest of the medium can hold that much, where it can tell. Call it before a count from a file
    // sizes anything.
    void ExpectRoom(std::uint64_t count, std::size_t itemSize);

    // The bytes left to read; nothing when the medium cannot tell, as a stream over a pipe cannot.
    virtual std::optional<std::uint64_t> Remaining();
    virtual bool AtEnd() { return Remaining() == 0u; }

    // `count` items of a std::vector or a std::basic_string, which grows only as their bytes arrive.
    template <class Items>
    Items ReadItems(std::uint64_t count) {
        ExpectRoom(count, sizeof(typename Items::value_type));
        Items items;
        ReadGrowing(items, count, [&](void* data, std::size_t size) {
            ReadBuffer(data, size);
            return size;
        });
        return items;
    }

    void WriteByte(std::uint8_t value) { Write(value); }
    void WriteInt16(std::uint16_t value) { Write(value); }
    void WriteInt32(long value) { Write(value); }
    void WriteDouble(double value) { Write(value); }
    void WriteGuid(REFGUID value) { Write(value); }
    void WriteBlock56(const std::array<std::uint8_t, 56>& block) { Write(block); }
    void WriteBuffer(const void* data, std::size_t size);
    void WriteString(const wchar_t* text) { WriteWString(View(text)); }
    void WriteWString(std::wstring_view text);
    void WriteHGlobal(HGLOBAL block);
    void WriteOleObject(IUnknown* object);
    void WriteSharedObject(IUnknown* object);
    void WriteObject(CPersistObj* object);

    std::uint8_t ReadByte() { return Read<std::uint8_t>(); }
    std::uint16_t ReadInt16() { return Read<std::uint16_t>(); }
    long ReadInt32() { return Read<long>(); }
    double ReadDouble() { return Read<double>(); }
    GUID ReadGuid() { return Read<GUID>(); }
    std::array<std::uint8_t, 56> ReadBlock56() { return Read<std::array<std::uint8_t, 56>>(); }
    void ReadBuffer(void* data, std::size_t size);
    void ReadString(std::span<wchar_t> buffer);
    std::wstring ReadWString();
    GlobalBlock ReadHGlobal();
    ComPtr<IUnknown> ReadOleObject();
    ComPtr<IProduct> ReadSharedObject();
    std::shared_ptr<CPersistObj> ReadObject();

    // As many bytes as the whole medium has, so the archive must stand at its start. One that cannot tell its length
    // is read until it runs dry.
    std::vector<std::uint8_t> ReadAllBytes();

    virtual std::uint32_t GetPosition() = 0;
    virtual std::uint32_t Seek(std::uint32_t position) = 0;
    virtual std::uint32_t GetLength() = 0;
    virtual HRESULT SetLength(std::uint32_t length) = 0;
    virtual std::unique_ptr<CArchiveBase> Duplicate() = 0;
    virtual void WriteBytes(const void* data, std::uint32_t size) = 0;
    virtual std::uint32_t ReadBytes(void* data, std::uint32_t size) = 0;

protected:
    [[noreturn]] static void Fail(HRESULT code) { throw CArchiveBaseException{code}; }
    ArchiveMode Mode() const noexcept { return mode_; }

    // At most `size` bytes: fewer only at the end of the medium, which is no failure here.
    virtual std::uint32_t ReadAvailable(void* data, std::uint32_t size) { return ReadBytes(data, size); }

    // Makes `duplicate` know the objects that have passed through this archive.
    std::unique_ptr<CArchiveBase> CopyTables(std::unique_ptr<CArchiveBase> duplicate) const;

private:
    // Objects are numbered from 0 in the order in which they first appear.
    struct ArchiveContext {
        std::map<const CPersistObj*, long> writtenObjects;
        std::map<const IUnknown*, long> writtenShared;
        std::vector<std::shared_ptr<CPersistObj>> readObjects;
        std::vector<ComPtr<IProduct>> readShared;
    };

    void Write(const auto& value) { WriteBuffer(&value, sizeof value); }

    // How every count is read. The items grow in steps that double what has arrived, so that no count can make room
    // for far more than the medium holds. `read` answers how many bytes it read, and fewer end the items there.
    template <class Items, class Read>
    void ReadGrowing(Items& items, std::uint64_t count, Read&& read) {
        constexpr std::size_t itemSize = sizeof(typename Items::value_type);
        while (items.size() < count) {
            const std::size_t have = items.size(), step = StepAfter(have, count - have, itemSize);
            items.resize(have + step);
            const std::size_t arrived = read(&items[have], step * itemSize) / itemSize;
            if (arrived < step) return items.resize(have + arrived);
        }
    }
    static std::size_t StepAfter(std::size_t have, std::uint64_t left, std::size_t itemSize) noexcept;

    template <class T>
    T Read() {
        T value{};
        ReadBuffer(&value, sizeof value);
        return value;
    }

    template <class T>
    void Field(T& value) {
        if constexpr (requires { value.Serialize(*this); }) {
            value.Serialize(*this);
        } else {
            static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, GUID>);
            Values(std::span(&value, 1));
        }
    }

    template <class T, std::size_t N>
    void Field(std::array<T, N>& values) {
        for (T& value : values) Field(value);
    }

    // A count, then the pairs. Loading overwrites the keys it meets and keeps the others.
    template <class Key, class T>
    void Field(std::map<Key, T>& map) {
        auto stored = map.begin();
        for (std::size_t left = Count(map.size(), 8); left > 0; --left) {
            std::pair<Key, T> entry = IsLoading() ? std::pair<Key, T>() : std::pair<Key, T>(*stored++);
            Fields(entry.first, entry.second);
            if (IsLoading()) map.insert_or_assign(std::move(entry.first), std::move(entry.second));
        }
    }

    void Field(bool& flag);
    void Field(std::wstring& text);
    void Field(tagVec3D& v) { Fields(v.m_X, v.m_Y, v.m_Z); }
    void Field(tagAxisRotateParameters& a) { Fields(a.bIsRotatable, a.dMin, a.dMax, a.dStep, a.dDefaultAngle); }

    ArchiveMode mode_;
    ArchiveContext context_;
};

}  // namespace fixtara
