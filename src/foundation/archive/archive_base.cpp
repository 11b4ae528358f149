#include "foundation/archive/archive_base.h"

#include <algorithm>
#include <limits>

namespace fixtara {

std::size_t CArchiveBase::Count(std::size_t count, std::size_t smallestItem) {
    if (IsLoading()) {
        count = std::max(ReadInt32(), 0L);
        ExpectRoom(count, smallestItem);
    } else {
        WriteInt32(static_cast<long>(count));
    }
    return count;
}

void CArchiveBase::ExpectRoom(std::uint64_t count, std::size_t itemSize) {
    if (count == 0) return;
    const std::optional<std::uint64_t> room = Remaining();
    if (room && count > *room / itemSize) Fail(STG_E_DOCFILECORRUPT);
}

std::optional<std::uint64_t> CArchiveBase::Remaining() {
    const std::uint32_t length = GetLength();
    return length - std::min(GetPosition(), length);
}

std::size_t CArchiveBase::StepAfter(std::size_t have, std::uint64_t left, std::size_t itemSize) noexcept {
    constexpr std::size_t kFirstStep = 4 << 20, kLargestStep = 1 << 30;  // In bytes.
    return static_cast<std::size_t>(
        std::min({left, std::uint64_t{std::max(have, kFirstStep / itemSize)}, std::uint64_t{kLargestStep / itemSize}}));
}

void CArchiveBase::WriteBuffer(const void* data, std::size_t size) {
    if (size != static_cast<std::uint32_t>(size)) Fail(STG_E_MEDIUMFULL);
    if (size > 0) WriteBytes(data, static_cast<std::uint32_t>(size));
}

void CArchiveBase::ReadBuffer(void* data, std::size_t size) {
    if (size > 0) ReadBytes(data, static_cast<std::uint32_t>(size));
}

void CArchiveBase::WriteWString(std::wstring_view text) {
    WriteInt32(static_cast<long>(text.size()));
    WriteBuffer(text.data(), text.size() * sizeof(wchar_t));
}

std::wstring CArchiveBase::ReadWString() { return ReadItems<std::wstring>(Read<std::uint32_t>()); }

void CArchiveBase::ReadString(std::span<wchar_t> buffer) {
    const std::wstring text = ReadWString();
    if (text.size() >= buffer.size()) Fail(STG_E_DOCFILECORRUPT);
    std::copy_n(text.c_str(), text.size() + 1, buffer.begin());
}

void CArchiveBase::WriteHGlobal(HGLOBAL block) {
    const LockedBytes bytes(block);
    WriteInt32(static_cast<long>(bytes.Get().size()));
    WriteBuffer(bytes.Get().data(), bytes.Get().size());
}

GlobalBlock CArchiveBase::ReadHGlobal() {
    const auto bytes = ReadItems<std::vector<std::uint8_t>>(Read<std::uint32_t>());
    GlobalBlock block(Allocated(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size())));
    std::ranges::copy(bytes, LockedBytes(block.Get()).Get().begin());
    return block;
}

// A damaged compound file can claim any length for a stream, so this too grows only as the bytes arrive.
std::vector<std::uint8_t> CArchiveBase::ReadAllBytes() {
    if (Remaining()) return ReadItems<std::vector<std::uint8_t>>(GetLength());
    std::vector<std::uint8_t> bytes;
    ReadGrowing(bytes, std::numeric_limits<std::uint64_t>::max(),
                [&](void* data, std::size_t size) { return ReadAvailable(data, static_cast<std::uint32_t>(size)); });
    return bytes;
}

std::unique_ptr<CArchiveBase> CArchiveBase::CopyTables(std::unique_ptr<CArchiveBase> duplicate) const {
    duplicate->context_ = context_;
    return duplicate;
}

void CArchiveBase::Field(bool& flag) {
    if (IsLoading()) {
        flag = ReadByte() != 0;
    } else {
        WriteByte(flag ? 1 : 0);
    }
}

void CArchiveBase::Field(std::wstring& text) {
    if (IsLoading()) {
        text = ReadWString();
    } else {
        WriteWString(text);
    }
}

}  // namespace fixtara
