#include <gtest/gtest.h>

#include "foundation/arrays/variant_arrays.h"
#include "foundation/checksum/crc32.h"
#include "foundation/picture/image.h"
#include "foundation/storage/global_storage.h"
#include "support/host.h"
#include "support/luminaires.h"
#include "support/products.h"
#include "support/records.h"
#include "support/scratch.h"

namespace fixtara {
namespace {

// A photo of 7,000 x 5,000 pixels, 35 megapixels: blocks of 8 x 8 pixels, each of a colour of its own, which the
// encoder makes a few megabytes.
Record Jpeg() {
    const GdiplusSession session;
    Gdiplus::Bitmap bitmap(7000, 5000, PixelFormat24bppRGB);
    Gdiplus::Rect all(0, 0, 7000, 5000);
    Gdiplus::BitmapData data{};
    EXPECT_EQ(bitmap.LockBits(&all, Gdiplus::ImageLockModeWrite, PixelFormat24bppRGB, &data), Gdiplus::Ok);
    for (int y = 0; y < all.Height; ++y) {
        auto* row = static_cast<std::uint8_t*>(data.Scan0) + std::ptrdiff_t{y} * data.Stride;
        for (int x = 0; x < all.Width; ++x) {
            const std::uint32_t block = static_cast<std::uint32_t>(y / 8 * 1000 + x / 8) * 2654435761u;
            for (int channel = 0; channel < 3; ++channel) row[3 * x + channel] = block >> (8 * channel + 8) & 0xFF;
        }
    }
    bitmap.UnlockBits(&data);
    return EncodeImage(bitmap, L"image/jpeg");
}

// Bits as deflate packs them, the first in the lowest bit of a byte.
class Bits {
public:
    void Value(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) Bit(value >> i & 1);
    }
    // Its codes go highest bit first.
    void Code(std::uint32_t code, int count) {
        for (int i = count - 1; i >= 0; --i) Bit(code >> i & 1);
    }
    Record Bytes() && {
        if (used_ != 0) out_.U8(pending_);
        return std::move(out_);
    }

private:
    void Bit(std::uint32_t bit) {
        pending_ |= bit << used_;
        if (++used_ == 8) {
            out_.U8(pending_);
            pending_ = used_ = 0;
        }
    }
    Record out_;
    std::uint32_t pending_ = 0, used_ = 0;
};

// A row of a PNG in deflate's fixed codes, its filter byte and first 64 bytes as they are and the rest, which repeats
// them, copied from 64 bytes back, 258 at a time.
void Deflate(Bits& out, const std::vector<std::uint8_t>& row) {
    constexpr std::size_t kPeriod = 64, kLongest = 258;
    const auto literal = [&](std::uint8_t byte) {
        if (byte < 144) return out.Code(0x30 + byte, 8);
        out.Code(0x190 + byte - 144, 9);
    };
    std::size_t at = 0;
    for (; at < std::min(row.size(), kPeriod + 1); ++at) literal(row[at]);
    for (; row.size() - at >= kLongest; at += kLongest) {
        out.Code(0xC5, 8);  // a length of 258
        out.Code(11, 5);    // a distance from 49 to 64
        out.Value(kPeriod - 49, 4);
    }
    for (; at < row.size(); ++at) literal(row[at]);
}

// A PNG of 6,000 x 4,000 pixels of 16-bit RGB, 24 megapixels, as a camera's raw converter writes it, plain or in the
// seven passes of interlacing: each row of its own 64 bytes again and again, which deflate makes some 1.5 MB.
Record Png(bool interlaced) {
    constexpr std::uint32_t kWidth = 6000, kHeight = 4000, kPixelBytes = 6;
    struct Pass {
        std::uint32_t x, y, dx, dy;
    };
    const std::vector<Pass> passes = interlaced
                                         ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                                             {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                                         : std::vector<Pass>{{0, 0, 1, 1}};
    Bits bits;
    bits.Value(1, 1);  // the last block, of fixed codes
    bits.Value(1, 2);
    std::uint32_t a = 1, b = 0, seed = 1;
    for (const Pass& pass : passes) {
        const std::uint32_t width = (kWidth - pass.x + pass.dx - 1) / pass.dx;
        for (std::uint32_t y = pass.y; y < kHeight; y += pass.dy) {
            std::vector<std::uint8_t> row(1 + width * kPixelBytes);
            for (std::size_t i = 1; i < row.size(); ++i) {
                if (i <= 64) seed = seed * 1103515245 + 12345;
                row[i] = i <= 64 ? static_cast<std::uint8_t>(seed >> 16) : row[i - 64];
            }
            for (const std::uint8_t byte : row) b = (b + (a = (a + byte) % 65521)) % 65521;
            Deflate(bits, row);
        }
    }
    bits.Code(0, 7);  // the end of the block
    const Record deflated = std::move(bits).Bytes();
    const auto big = [](std::uint32_t value) { return Record().U8(value >> 24, value >> 16, value >> 8, value); };
    const auto chunk = [&](std::string_view type, const Record& content) {
        const Record typed = Ascii(type).Add(content);
        return big(static_cast<std::uint32_t>(content.size())).Add(typed).Add(big(CalcCRC32(typed)));
    };
    return Hex("89504E470D0A1A0A")
        .Add(chunk("IHDR", big(kWidth).Add(big(kHeight)).U8(16, 2, 0, 0, interlaced ? 1 : 0)))
        .Add(chunk("IDAT", Record().U8(0x78, 0x01).Add(deflated).Add(big(b << 16 | a))))
        .Add(chunk("IEND", {}));
}

// Photos of up to 2^26 pixels, whose files hold a byte for every 128 bytes of pixels that the decoders make of them,
// are added, converted and kept in a product file. The 32-bit DLL may find no memory for one, and says so.
TEST(Photos, AsLargeAsTheirFilesAllowAreAddedConvertedAndKept) {
    const bool mayLackMemory = sizeof(void*) == 4;
    const auto answered = [&](HRESULT result) { return result == S_OK || (mayLackMemory && result == E_OUTOFMEMORY); };
    const ScratchFolder folder;
    const std::pair<const char*, Record> photos[] = {{"JPEG of 7,000 x 5,000", Jpeg()},
                                                     {"PNG of 6,000 x 4,000 of 16 bits", Png(false)},
                                                     {"the same interlaced", Png(true)}};
    for (const auto& [name, file] : photos) {
        const auto product = Imported(kEulumdat);
        Variant bytes = BytesToVariant(file);
        const HRESULT added = product->AddPictureFromSafearray(&bytes);
        ASSERT_TRUE(answered(added)) << name << " " << added;
        if (added != S_OK) continue;
        for (const PictureFormat format : {PF_BMP, PF_TIF}) {
            Variant converted;
            const HRESULT result = product->GetPictureAsSafearray(format, 0, &converted);
            EXPECT_TRUE(answered(result)) << name << " " << result;
            if (result == S_OK) {
                EXPECT_GT(AccessBytes(&converted).Elements<const std::uint8_t>().size(), 6000u * 4000) << name;
            }
        }
        const Bstr path = folder.Write(L"photo.fxd", Record(CGlobalStorage::FromObject(product, FALSE).Lock().Get()));
        const auto loaded = NewProduct();
        ASSERT_EQ(loaded->LoadFile(path.Get()), S_OK) << name;
        ASSERT_EQ(GET(loaded, NrPictures), 1) << name;
        CGlobalStorage block = CGlobalStorage::FromObject(loaded, FALSE);
        EXPECT_EQ(StreamIn(OpenSubStorage(block.OpenDocfile(), L"Picture0"), L"PictureData"), file) << name;
    }
}

}  // namespace
}  // namespace fixtara
