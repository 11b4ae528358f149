/*
 * Copies GDI+ bitmaps bit for bit, fills short colour tables and reduces bitmaps to 8-bit indices.
 * WithFullPalette takes its pixels from ExactCopy and then replaces the copy's palette.
 * WithPalette reads the pixels as 32-bit ARGB, has ChoosePalette pick the colours and Nearest
 * match each pixel to one, then writes table and indices into a new bitmap. Sources are only read,
 * and no state is kept between calls.
 */
#include "foundation/picture/palette.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace fixtara {
namespace {

using Gdiplus::ARGB;

constexpr std::size_t kPaletteSize = 256;

// Copies all pixels out of the bitmap or into it, whichever `mode` says.
void Transfer(Gdiplus::Bitmap& bitmap, Gdiplus::ImageLockMode mode, Gdiplus::PixelFormat format, void* pixels,
              int stride) {
    const Gdiplus::Rect all(0, 0, static_cast<int>(bitmap.GetWidth()), static_cast<int>(bitmap.GetHeight()));
    // With ImageLockModeUserInputBuf GDI+ works on the caller's buffer, converting between
    // `format` and the bitmap's own. A read fills the buffer in LockBits; a write reaches the
    // bitmap only in UnlockBits, so the answers of both are checked.
    Gdiplus::BitmapData data{bitmap.GetWidth(), bitmap.GetHeight(), stride, format, pixels, 0};
    Require(bitmap.LockBits(&all, mode | Gdiplus::ImageLockModeUserInputBuf, format, &data) == Gdiplus::Ok, E_FAIL);
    Require(bitmap.UnlockBits(&data) == Gdiplus::Ok, E_FAIL);
}

// The commonest colours; when there are too many, beside an even cube that covers the rest.
std::vector<ARGB> ChoosePalette(std::span<const ARGB> pixels) {
    std::unordered_map<ARGB, std::size_t> histogram;
    for (const ARGB pixel : pixels) ++histogram[pixel];
    std::vector<std::pair<std::size_t, ARGB>> commonest;
    commonest.reserve(histogram.size());
    for (const auto& [color, count] : histogram) commonest.emplace_back(count, color);
    // By count and then by colour value, both descending, so that equal counts do not leave the
    // choice to the order of the hash table.
    std::ranges::sort(commonest, std::greater());

    std::vector<ARGB> palette;
    if (commonest.size() > kPaletteSize) {
        // Six even levels a channel, 0 to 255 in steps of 51, all opaque. For i = 37 the levels
        // are 1, 0 and 1, which gives 0xFF330033; no product passes 255, so none carries into the
        // next channel.
        for (ARGB i = 0; i < 6 * 6 * 6; ++i)
            palette.push_back(0xFF000000 | (i / 36 << 16 | i / 6 % 6 << 8 | i % 6) * 51);
    }
    // Up to 256 colours are all kept. With 300, the cube takes 216 entries and the 40 commonest
    // colours the rest.
    commonest.resize(std::min(commonest.size(), kPaletteSize - palette.size()));
    for (const auto& entry : commonest) palette.push_back(entry.second);
    return palette;
}

// The entry with the least sum of squared differences in blue, green and red; the first one wins a
// tie. The palette may have at most 256 entries, or the index would not fit a BYTE.
BYTE Nearest(std::span<const ARGB> palette, ARGB color) {
    const auto distance = [color](ARGB other) {
        int sum = 0;
        for (const int shift : {0, 8, 16}) {
            const int difference = static_cast<BYTE>(color >> shift) - static_cast<BYTE>(other >> shift);
            sum += difference * difference;
        }
        return sum;
    };
    return static_cast<BYTE>(std::ranges::min_element(palette, {}, distance) - palette.begin());
}

void SetPalette(Gdiplus::Bitmap& bitmap, std::span<const ARGB> colors) {
    // A ColorPalette is its flags, its count and then its entries.
    std::vector<ARGB> record{0, kPaletteSize};
    record.insert(record.end(), colors.begin(), colors.end());
    // The count in the record is 256 whatever the palette holds, so the entries must reach that
    // far: 10 colours are followed by 246 black ones.
    record.resize(2 + kPaletteSize, ARGB{Gdiplus::Color::Black});
    Require(bitmap.SetPalette(reinterpret_cast<const Gdiplus::ColorPalette*>(record.data())) == Gdiplus::Ok, E_FAIL);
}

}  // namespace

Bitmap ExactCopy(Gdiplus::Bitmap& bitmap) {
    const Gdiplus::PixelFormat format = bitmap.GetPixelFormat();
    Gdiplus::Rect all(0, 0, static_cast<int>(bitmap.GetWidth()), static_cast<int>(bitmap.GetHeight()));
    auto copy = std::make_unique<Gdiplus::Bitmap>(all.Width, all.Height, format);
    Gdiplus::BitmapData from{}, to{};
    // The constructor reports failure only through its status, which is therefore asked before the
    // source is locked.
    Require(copy->GetLastStatus() == Gdiplus::Ok &&
                bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, format, &from) == Gdiplus::Ok,
            E_OUTOFMEMORY);
    // The source is already locked here and nothing unlocks it on a throw, so that is done by
    // hand.
    if (copy->LockBits(&all, Gdiplus::ImageLockModeWrite, format, &to) != Gdiplus::Ok) {
        bitmap.UnlockBits(&from);
        Throw(E_OUTOFMEMORY);
    }
    // The pixels of a row, and no bit past them.
    const std::uint64_t rowBits = std::uint64_t{Gdiplus::GetPixelFormatSize(format)} * static_cast<unsigned>(all.Width);
    const auto wholeBytes = static_cast<std::size_t>(rowBits / 8);
    // The pixels that fill no whole byte: 13 pixels of 1 bit are 1 whole byte and 5 bits.
    const auto lastBits = static_cast<unsigned>(rowBits % 8);
    const auto rowBytes = static_cast<std::size_t>(to.Stride < 0 ? -to.Stride : to.Stride);
    for (int y = 0; y < all.Height; ++y) {
        // Each bitmap is walked by its own stride, which is negative when the rows lie from the
        // bottom up; the signed product then steps backwards from Scan0.
        auto* target = static_cast<std::uint8_t*>(to.Scan0) + std::ptrdiff_t{y} * to.Stride;
        const auto* source = static_cast<const std::uint8_t*>(from.Scan0) + std::ptrdiff_t{y} * from.Stride;
        std::memcpy(target, source, wholeBytes);
        // This clears the partly used byte as well as the padding, so it must come before the last
        // bits are put in.
        std::memset(target + wholeBytes, 0, rowBytes - wholeBytes);
        // Pixels fill a byte from its highest bit down. For 5 bits, 0xFF00 >> 5 is 0x07F8, whose
        // low byte 0xF8 keeps the upper five.
        if (lastBits != 0) target[wholeBytes] = source[wholeBytes] & static_cast<std::uint8_t>(0xFF00 >> lastBits);
    }
    copy->UnlockBits(&to);
    bitmap.UnlockBits(&from);
    if (const int size = bitmap.GetPaletteSize(); size > 0) {
        // A ColorPalette is its flags, its count and then its entries.
        std::vector<ARGB> palette(static_cast<std::size_t>(size) / sizeof(ARGB) + 1);
        auto* colors = reinterpret_cast<Gdiplus::ColorPalette*>(palette.data());
        Require(bitmap.GetPalette(colors, size) == Gdiplus::Ok && copy->SetPalette(colors) == Gdiplus::Ok,
                E_OUTOFMEMORY);
    }
    Require(copy->SetResolution(bitmap.GetHorizontalResolution(), bitmap.GetVerticalResolution()) == Gdiplus::Ok,
            E_OUTOFMEMORY);
    return copy;
}

Image WithFullPalette(Gdiplus::Image& image) {
    const Gdiplus::PixelFormat format = image.GetPixelFormat();
    const int size = image.GetPaletteSize();
    // The type check is what permits the cast to Bitmap below. The least size, a table of one
    // entry, keeps record.size() - 2 from wrapping.
    if (image.GetType() != Gdiplus::ImageTypeBitmap || !Gdiplus::IsIndexedPixelFormat(format) ||
        size < static_cast<int>(sizeof(Gdiplus::ColorPalette)))
        return {};
    // Indices have 8 bits at most; the pixels of other formats, up to 64.
    const std::size_t indices = std::size_t{1} << Gdiplus::GetPixelFormatSize(format);
    // A ColorPalette is its flags, its count and then its entries.
    std::vector<ARGB> record(static_cast<std::size_t>(size) / sizeof(ARGB) + 1);
    auto* palette = reinterpret_cast<Gdiplus::ColorPalette*>(record.data());
    if (image.GetPalette(palette, size) != Gdiplus::Ok || palette->Count >= indices) return {};
    // Cuts the record to the colours that the image really has, before the black ones are added.
    // Count is read here for the last time: the later resize may move the record and leave
    // `palette` dangling.
    record.resize(2 + std::min<std::size_t>(palette->Count, record.size() - 2));
    record[0] = 0;
    record[1] = static_cast<ARGB>(indices);
    // An image of 4 bits with 10 colours gets 6 black ones, for 16 in all.
    record.resize(2 + indices, ARGB{Gdiplus::Color::Black});
    Bitmap full = ExactCopy(static_cast<Gdiplus::Bitmap&>(image));
    Require(full->SetPalette(reinterpret_cast<const Gdiplus::ColorPalette*>(record.data())) == Gdiplus::Ok, E_FAIL);
    return full;
}

Bitmap WithPalette(Gdiplus::Bitmap& bitmap) {
    const std::size_t width = bitmap.GetWidth(), height = bitmap.GetHeight(), stride = (width + 3) / 4 * 4;
    std::vector<ARGB> pixels(width * height);
    Transfer(bitmap, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, pixels.data(),
             static_cast<int>(width * sizeof(ARGB)));
    const std::vector<ARGB> palette = ChoosePalette(pixels);

    std::vector<BYTE> indices(stride * height);
    std::unordered_map<ARGB, BYTE> known;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Nearest searches the whole palette, so it runs once for each distinct colour and not for
        // each pixel.
        const auto [entry, isNew] = known.try_emplace(pixels[i]);
        if (isNew) entry->second = Nearest(palette, pixels[i]);
        // Rows are padded to a multiple of 4 bytes. At width 5 the stride is 8, so pixel 7, the
        // third of the second row, goes to byte 10.
        indices[i / width * stride + i % width] = entry->second;
    }

    auto indexed =
        std::make_unique<Gdiplus::Bitmap>(static_cast<int>(width), static_cast<int>(height), PixelFormat8bppIndexed);
    SetPalette(*indexed, palette);
    Transfer(*indexed, Gdiplus::ImageLockModeWrite, PixelFormat8bppIndexed, indices.data(), static_cast<int>(stride));
    return indexed;
}

}  // namespace fixtara
