#include <gtest/gtest.h>

#include "support/luminaires.h"
#include "support/plain_stream.h"
#include "support/products.h"

namespace fixtara {
namespace {

template <class I>
ComPtr<I> ThroughPlainStream(IUnknown* object, REFCLSID classId) {
    const auto stream = PlainStream();
    Check(As<IPersistStream>(object)->Save(stream, TRUE));
    auto copy = CreateInstance<I>(classId);
    Check(As<IPersistStream>(copy)->Load(stream));
    return copy;
}

TEST(PlainStream, EveryObjectWithAStreamFormLoadsWhatItSavedThere) {
    const auto product = Imported(kEulumdat);
    const auto photometry = GET(EmitterOf(product), PhotometricObj);
    Check(photometry->put_URL(L"a.ldt"_b));
    const auto lamp = GET(EmitterOf(product), LampData, 1);
    EXPECT_EQ(RecordOf(ThroughPlainStream<IPhotometricObj>(photometry, __uuidof(PhotometricObj))),
              RecordOf(photometry));
    EXPECT_EQ(RecordOf(ThroughPlainStream<ILampData>(lamp, __uuidof(LampData))), RecordOf(lamp));

    Tree expected = TreeOf(Saved(product));
    expected[L"/Checksum"] = Record().I32(0);  // It is written, and never read.
    EXPECT_EQ(TreeOf(Saved(ThroughPlainStream<IProduct>(product, __uuidof(Product)))), expected);
}

TEST(PlainStream, ACountBeyondWhatArrivesIsDamageAndSizesNothing) {
    // A photometric object's record with the count of its URL, which begins at byte 112.
    // The text is made room for, and asked of the stream, a step at a time: the first is 4 MiB.
    const Record record = Record().Zeros(112).I32(0x7FFFFFF0).Zeros(10);
    ULONG largestRead = 0;
    EXPECT_EQ(
        As<IPersistStream>(CreateInstance<PhotometricObj, IPhotometricObj>())->Load(PlainStream(record, &largestRead)),
        STG_E_DOCFILECORRUPT);
    EXPECT_GT(largestRead, 0u);
    EXPECT_LE(largestRead, 4u << 20);
}

}  // namespace
}  // namespace fixtara
