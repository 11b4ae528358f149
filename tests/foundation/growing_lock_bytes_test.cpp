#include <gtest/gtest.h>

#include "foundation/storage/growing_lock_bytes.h"
#include "support/records.h"

namespace fixtara {
namespace {

constexpr std::uint64_t k4GiB = std::uint64_t{1} << 32;

ULARGE_INTEGER At(std::uint64_t offset) { return {.QuadPart = offset}; }

// The first `size` bytes, read back as a writer of the array reads them.
Record Read(ILockBytes* bytes, std::uint64_t offset, ULONG size, HRESULT expected = S_OK) {
    Record read(std::vector<std::uint8_t>(size, 0xEE));
    ULONG count = ~0u;
    EXPECT_EQ(bytes->ReadAt(At(offset), read.data(), size, &count), expected);
    read.resize(count);
    return read;
}

std::uint64_t SizeOf(ILockBytes* bytes) {
    STATSTG stat{};
    Check(bytes->Stat(&stat, STATFLAG_NONAME));
    return stat.cbSize.QuadPart;
}

// Bytes that nobody wrote read as zeros: in a gap that a write leaves, and where a shrinking took bytes away and a
// growing gave the room back.
TEST(GrowingLockBytes, ReadsZerosWhereNothingWasWritten) {
    const auto bytes = Make<GrowingLockBytes>();
    const Record abc = Ascii("abc");
    ULONG written = 0;
    ASSERT_EQ(bytes->WriteAt(At(5000), abc.data(), 3, &written), S_OK);
    EXPECT_EQ(written, 3u);
    EXPECT_EQ(Read(bytes, 0, 5003), Record().Zeros(5000).Add(abc));

    ASSERT_EQ(bytes->SetSize(At(5001)), S_OK);
    ASSERT_EQ(bytes->SetSize(At(70000)), S_OK);
    EXPECT_EQ(Read(bytes, 0, 70000), Record().Zeros(5000).Add(Ascii("a")).Zeros(64999));
    EXPECT_EQ(Record(bytes->Content()), Read(bytes, 0, 70000));
}

// A read that reaches the end stops there and succeeds; the size goes no further than a reader in memory can follow,
// and what cannot be done leaves the array as it was; regions cannot be locked; null is no place for bytes.
TEST(GrowingLockBytes, AnswersAsAnArrayInMemory) {
    const auto bytes = Make<GrowingLockBytes>();
    const Record abc = Ascii("abc");
    Check(bytes->WriteAt(At(0), abc.data(), 3, nullptr));
    EXPECT_EQ(Read(bytes, 1, 10), Ascii("bc"));
    EXPECT_EQ(Read(bytes, 3, 10), Record());
    EXPECT_EQ(Read(bytes, k4GiB + 1, 10), Record());

    EXPECT_EQ(bytes->SetSize(At(k4GiB)), STG_E_MEDIUMFULL);
    ULONG written = 7;
    EXPECT_EQ(bytes->WriteAt(At(k4GiB - 2), abc.data(), 3, &written), STG_E_MEDIUMFULL);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(bytes->WriteAt(At(~std::uint64_t{0}), abc.data(), 3, nullptr), STG_E_MEDIUMFULL);
    EXPECT_EQ(SizeOf(bytes), 3u);

    EXPECT_EQ(bytes->LockRegion(At(0), At(1), LOCK_EXCLUSIVE), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(bytes->UnlockRegion(At(0), At(1), LOCK_EXCLUSIVE), STG_E_INVALIDFUNCTION);
    STATSTG stat{};
    ASSERT_EQ(bytes->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(stat.type, static_cast<DWORD>(STGTY_LOCKBYTES));
    EXPECT_EQ(stat.grfLocksSupported, 0u);
    EXPECT_EQ(stat.pwcsName, nullptr);
    EXPECT_EQ(bytes->Flush(), S_OK);

    EXPECT_EQ(bytes->ReadAt(At(0), nullptr, 1, nullptr), STG_E_INVALIDPOINTER);
    EXPECT_EQ(bytes->WriteAt(At(0), nullptr, 1, nullptr), STG_E_INVALIDPOINTER);
    EXPECT_EQ(bytes->Stat(nullptr, STATFLAG_NONAME), STG_E_INVALIDPOINTER);
    EXPECT_EQ(Read(bytes, 0, 10), abc);
}

}  // namespace
}  // namespace fixtara
