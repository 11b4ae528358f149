/*
 * Checks how archives turn values into bytes and back, over streams, memory and files. One
 * description of the fields serves both directions, and the mode given to the archive decides
 * whether it reads or writes. Counts come before the data they announce, so much here concerns
 * counts that are too large, negative or cut off. Duplicates share the medium, its position and
 * the numbering of objects with the archive they came from.
 */
#include <gtest/gtest.h>

#include <functional>

#include "foundation/archive/disk_file.h"
#include "foundation/archive/file_archive.h"
#include "foundation/archive/persist_obj.h"
#include "foundation/archive/stream_archive.h"
#include "foundation/arrays/counted_array.h"
#include "foundation/storage/primitives.h"
#include "support/expect.h"
#include "support/plain_stream.h"
#include "support/scratch.h"

namespace fixtara {
namespace {

TEST(Archive, FieldsHaveTheirWireFormInBothDirections) {
    // Numbers are little-endian: 0201 is 0x0102 and FEFFFFFF is -2. A flag takes one byte. A text
    // has its count in characters, not bytes, and no terminator, so the zero inside a, 0, c
    // survives. The map has its count, then each key and value.
    const Record wire = Hex("0201 FEFFFFFF 000000000000F03F 01 03000000 610000006300 00000000")
                            .Hex("01000000 08000000 0000000000000040");
    std::uint16_t small = 0;
    long integer = 0;
    double real = 0;
    bool flag = false;
    // The old content must go when a count of 0 is read; if it stayed, the fields stored again
    // below would differ from the wire.
    std::wstring text, empty = L"old";
    std::map<long, double> map;
    const auto describe = [&](CArchiveBase& archive) { archive.Fields(small, integer, real, flag, text, empty, map); };

    CStreamArchive loading(CreateMemoryStream(wire), ArchiveMode::Load);
    describe(loading);
    EXPECT_EQ(std::tuple(small, integer, real, flag, map.at(8)), std::tuple(0x0102, -2, 1.0, true, 2.0));
    EXPECT_EQ(text, std::wstring(L"a\0c", 3));
    EXPECT_TRUE(loading.AtEnd());
    EXPECT_EQ(Stored(describe), wire);
}

TEST(Archive, ACountIsHeldAgainstWhatIsLeftBeforeItSizesAnything) {
    const auto on = [](const std::string& hex) {
        return CStreamArchive(CreateMemoryStream(Hex(hex)), ArchiveMode::Load);
    };
    EXPECT_EQ(CODE_OF(on("0102").ReadInt32()), STG_E_DOCFILECORRUPT);
    // However large, a count that the medium cannot hold is damage; running out of memory is another thing.
    for (const std::string count : {"FFFFFF7F", "00000080", "01000080", "FFFFFFFF", "00000070"}) {
        // Counts are in characters of two bytes. Doubled in 32 bits, 0x80000001 becomes 2, exactly
        // what is left here, and 0x80000000 becomes 0, so the check must come before the product
        // can wrap.
        EXPECT_EQ(CODE_OF(on(count + "6100").ReadWString()), STG_E_DOCFILECORRUPT) << count;
        EXPECT_EQ(CODE_OF(on(count + "61").ReadHGlobal()), STG_E_DOCFILECORRUPT) << count;
    }

    wchar_t buffer[2];
    // Two characters need room for three with the terminator, so a buffer of two takes at most
    // one.
    EXPECT_EQ(CODE_OF(on("02000000 61006200").ReadString(buffer)), STG_E_DOCFILECORRUPT);
    on("01000000 6100").ReadString(buffer);
    EXPECT_STREQ(buffer, L"a");

    CountedArray<double> table{1, 2};
    auto huge = on("FFFFFF7F 0000000000000000"), negative = on("FFFFFFFF");
    // A failed read must leave the table as it was, with 1 and 2 still in it. A negative count, on
    // the other hand, is no damage for a table but empties it, unlike for a text.
    EXPECT_EQ(CODE_OF(table.Serialize(huge)), STG_E_DOCFILECORRUPT);
    EXPECT_EQ(Stored([&](auto& archive) { table.Serialize(archive); }), Record().I32(2).F64(1, 2));
    table.Serialize(negative);
    EXPECT_FALSE(table.HasValues());
}

TEST(Archive, AStreamThatCannotTellItsLengthIsReadAsItsBytesArrive) {
    CStreamArchive plain(PlainStream(Record().Str(L"abc").I32(7).I32(2).F64(1, 2).Hex("2A 0102")), ArchiveMode::Load);
    EXPECT_EQ(plain.ReadWString(), L"abc");
    EXPECT_EQ(plain.ReadInt32(), 7);
    CountedArray<double> table;
    table.Serialize(plain);
    EXPECT_EQ(table, (CountedArray<double>{1, 2}));
    EXPECT_FALSE(plain.AtEnd());
    EXPECT_EQ(plain.ReadByte(), 0x2A) << "the byte that told it was not at its end is read all the same";
    EXPECT_EQ(plain.ReadAllBytes(), Hex("0102"));
    EXPECT_TRUE(plain.AtEnd());

    // Ten bytes where a count announces two thousand million items: each read asks the stream for one step of room at
    // the most (the first is 4 MiB), never for what the count announces.
    const auto damaged = [](ULONG& largestRead) {
        return CStreamArchive(PlainStream(Record().I32(0x7FFFFFF0).Zeros(10), &largestRead), ArchiveMode::Load);
    };
    const std::pair<const char*, std::function<void(CStreamArchive&)>> reads[] = {
        {"a text", [](CStreamArchive& archive) { archive.ReadWString(); }},
        {"a block", [](CStreamArchive& archive) { archive.ReadHGlobal(); }},
        {"a table", [&](CStreamArchive& archive) { archive.Fields(table); }},
    };
    for (const auto& [what, read] : reads) {
        ULONG largestRead = 0;
        CStreamArchive archive = damaged(largestRead);
        EXPECT_EQ(CODE_OF(read(archive)), STG_E_DOCFILECORRUPT) << what;
        // Above 0 proves that the stream was really asked and its reads were measured; without
        // this the upper limit would hold even if nothing had been read.
        EXPECT_GT(largestRead, 0u) << what;
        EXPECT_LE(largestRead, 4u << 20) << what;
    }
}

TEST(Archive, AnObjectIsWrittenOnceAndThenByItsNumber) {
    // Tag 1 brings a new object with its class name and its data, tag 2 the class name and the
    // number of an object already known, counted from 0, and tag 0 a null pointer.
    const Record wire = Record().I32(1).Str(L"CPersistObj").Hex("04000600").I32(2).Str(L"CPersistObj").I32(0).I32(0);
    CPersistObj object;
    CMemoryArchive storing;
    storing.WriteObject(&object);
    const auto duplicate = storing.Duplicate();
    // The duplicate has to know what the first archive has written: it goes on at the same
    // position and writes the object as number 0 instead of a second time.
    duplicate->WriteObject(&object);
    duplicate->WriteObject(nullptr);
    duplicate->Seek(0);
    EXPECT_EQ(Record(duplicate->ReadAllBytes()), wire);

    CMemoryArchive loading(wire);
    const auto first = loading.ReadObject();
    EXPECT_EQ(first->SchemaHigh, 6);
    EXPECT_EQ(loading.ReadObject(), first);
    EXPECT_EQ(loading.ReadObject(), nullptr);

    // Class names are compared with their case. Tag 3 does not exist, and number 0 refers to
    // nothing while no object has been read.
    EXPECT_EQ(CODE_OF(CMemoryArchive(Record().I32(1).Str(L"cpersistobj")).ReadObject()), 0x490);
    EXPECT_EQ(CODE_OF(CMemoryArchive(Record().I32(3)).ReadObject()), kInvalidData);
    EXPECT_EQ(CODE_OF(CMemoryArchive(Record().I32(2).Str(L"").I32(0)).ReadObject()), STG_E_DOCFILECORRUPT);
}

// The empty path is one whose full form the system cannot make: it names no file, relative or not.
TEST(DiskFile, APathWhoseFullFormCannotBeMadeIsNone) {
    EXPECT_TRUE(MayNameADiskFile(L"a.xml"));
    EXPECT_TRUE(MayNameADiskFile(L"C:\\a\\..\\b.xml"));
    EXPECT_FALSE(MayNameADiskFile(L""));
}

TEST(FileArchive, ThrowsPlainErrorNumbersAndReadsShort) {
    const ScratchFolder folder;
    EXPECT_EQ(CODE_OF(CFileArchive(folder.Path(L"missing").Get())), ERROR_FILE_NOT_FOUND);
    {
        CFileArchive writer(ArchiveMode::Store);
        writer.Open(folder.Path(L"a").Get(), true);
        writer.WriteInt32(0x04030201);
        // The bytes are 01 02 03 04, and the cut removes the last. The block ends before the
        // reader opens the file, so the writer is gone by then.
        writer.SetLength(3);
        const FILETIME time{0, 30000000};
        EXPECT_TRUE(writer.SetLastWriteTime(&time));
    }
    CFileArchive reader(folder.Path(L"a").Get());
    FILETIME time{};
    EXPECT_TRUE(reader.GetLastWriteTime(&time) && time.dwHighDateTime == 30000000);
    // Reading through the duplicate moves the reader on as well. Of the four bytes it asks for
    // next, 02 and 03 are left; a short read is reported by its count and does not throw, and the
    // rest of the value stays 0.
    EXPECT_EQ(reader.Duplicate()->ReadByte(), 1);
    long value = 0;
    EXPECT_EQ(reader.ReadBytes(&value, 4), 2u);
    EXPECT_EQ(value, 0x0302);
}

}  // namespace
}  // namespace fixtara
