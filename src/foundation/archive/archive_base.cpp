#include "foundation/archive/archive_base.h"

#include <algorithm>
#include <limits>

namespace fixtara {

constexpr std::uint64_t kLargestSize = std::numeric_limits<std::uint32_t>::max();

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
    const std::uint32_t length = GetLength();
    if (count > (length - std::min(GetPosition(), length)) / itemSize) Fail(STG_E_DOCFILECORRUPT);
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

std::wstring CArchiveBase::ReadWString() {
    const auto count = Read<std::uint32_t>();
    if ((count + std::uint64_t{1}) * sizeof(wchar_t) > kLargestSize) Fail(E_OUTOFMEMORY);
    ExpectRoom(count, sizeof(wchar_t));
    std::wstring text(count, L'\0');
    ReadBuffer(text.data(), text.size() * sizeof(wchar_t));
    return text;
}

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
    const auto size = Read<std::uint32_t>();
    ExpectRoom(size, 1);
    GlobalBlock block(Allocated(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size)));
    ReadBuffer(LockedBytes(block.Get()).Get().data(), size);
    return block;
}

std::vector<std::uint8_t> CArchiveBase::ReadAllBytes() {
    // A damaged compound file can claim any length for a stream, so the buffer grows only as the bytes arrive.
    constexpr std::size_t kFirstStep = 4 << 20;
    const std::size_t length = GetLength();
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < length) {
        const std::size_t have = bytes.size(), step = std::min(length - have, std::max(have, kFirstStep));
        bytes.resize(have + step);
        ReadBuffer(&bytes[have], step);
    }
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
