#include <gtest/gtest.h>

#include <set>

#include "com/object.h"
#include "foundation/arrays/variant_arrays.h"
#include "foundation/checksum/crc32.h"
#include "foundation/picture/image.h"
#include "foundation/picture/ole_picture.h"
#include "foundation/picture/palette.h"
#include "foundation/picture/picture_check.h"
#include "foundation/picture/picture_fields.h"
#include "foundation/picture/picture_list.h"
#include "foundation/storage/primitives.h"
#include "support/costs.h"
#include "support/expect.h"
#include "support/freed_heap.h"
#include "support/picture_files.h"
#include "support/pictures.h"
#include "support/scratch.h"

namespace fixtara {
namespace {

constexpr COLORREF kOrange = RGB(200, 100, 50), kWhite = RGB(255, 255, 255);

class Pictures : public testing::Test {
protected:
    std::wstring Add(int width) {
        const Bstr path = folder_.Write(std::to_wstring(width) + L".bmp", BitmapFile(width, 2));
        list_.AddPicture(path.Get());
        return path.Get();
    }

    ScratchFolder folder_;
    PictureList list_;
};

TEST_F(Pictures, TheFirstOfAboutThatWidthIsFound) {
    for (const int width : {100, 300, 320}) Add(width);
    for (const auto& [size, width] : {std::pair(318, 300), {350, 320}, {149, 100}})
        EXPECT_EQ(GetPixelSize(list_.GetPictureFromSize(size)).cx, width);
    EXPECT_EQ(CODE_OF(list_.GetPictureFromSize(150)), kNotFound);
    EXPECT_EQ(CODE_OF(list_.GetPictureFromSize(49)), E_INVALIDARG);
    EXPECT_EQ(CODE_OF(list_.AddPicture(L"missing.bmp")), E_INVALIDARG);
    EXPECT_TRUE(FAILED(CODE_OF(list_.AddPicture(folder_.Write(L"bad.bmp", Ascii("not a picture")).Get()))));
    EXPECT_EQ(list_.size(), 3u);
}

// A file URL names a path, which is read as the path is, percent signs and all.
TEST_F(Pictures, AFileUrlIsReadAsItsPath) {
    const Bstr path = folder_.Write(L"a 100%.bmp", BitmapFile(60, 1));
    std::wstring url(3 * path.View().size() + 8, L'\0');
    auto length = static_cast<DWORD>(url.size());
    Check(UrlCreateFromPathW(path.Get(), url.data(), &length, 0));
    url.resize(length);
    EXPECT_EQ(GetPixelSize(LoadPictureFromSource(url)).cx, 60);
}

TEST_F(Pictures, AStoredPictureComesFromItsDataOrElseFromItsSource) {
    const std::wstring source = Add(320);
    const auto with = NewStorage(), without = NewStorage();
    list_.SaveToStorage(with, true);
    list_.SaveToStorage(without, false);
    EXPECT_EQ(StreamIn(OpenSubStorage(with, L"Picture0"), L"ContainerData"), Record().Str(source).Hex("40010000"));
    EXPECT_EQ(ElementsOf(OpenSubStorage(without, L"Picture0")), L"ContainerData ");

    PictureList loaded;
    for (IStorage* storage : {without.Get(), without.Get(), with.Get()})
        loaded.AppendFromStorage(OpenSubStorage(storage, L"Picture0"));
    EXPECT_EQ(CODE_OF(loaded.GetPicture(0)), S_OK);
    DeleteFileW(source.c_str());
    EXPECT_TRUE(FAILED(CODE_OF(loaded.GetPicture(1))));
    EXPECT_EQ(CODE_OF(loaded.GetPicture(2)), S_OK);
    EXPECT_EQ(CODE_OF(loaded.At(1).SaveToStorage(NewStorage(), true)), S_OK);

    // A picture that came as bytes has no source to come back from.
    const Variant bytes = BytesToVariant(BitmapFile(60, 1));
    const auto storage = NewStorage();
    PictureList given, back;
    given.AddPictureFromSafearray(&bytes);
    given.SaveToStorage(storage, false);
    back.AppendFromStorage(OpenSubStorage(storage, L"Picture0"));
    EXPECT_EQ(std::pair(back.GetPictureURL(0), back.At(0).Size), std::pair(std::wstring(), 60L));
    EXPECT_TRUE(FAILED(CODE_OF(back.GetPicture(0))));

    // Saved again after a removal, the list leaves no record of its old length behind.
    loaded.SaveToStorage(without, false);
    loaded.RemovePicture(0);
    loaded.SaveToStorage(without, false);
    EXPECT_EQ(ElementsOf(without), L"Picture0 Picture1 ");
}

// Bytes stored for a picture that cannot be shown stay a record: every call that shows or converts the picture
// answers why, the source is not read in their place, the lookup by size passes over them, and they are stored again
// as they came.
TEST_F(Pictures, StoredBytesThatCannotBeShownAreKeptAsTheyCame) {
    const std::wstring source = folder_.Write(L"a.bmp", BitmapFile(320, 2)).Get();
    for (const auto& [name, file] : UnshownPictures()) {
        SCOPED_TRACE(name);
        const HRESULT failure = CODE_OF(LoadPictureFromBytes(file));
        ASSERT_TRUE(FAILED(failure));
        const Record container = Record().Str(source).I32(320);
        const auto stored = NewStorage();
        PutStream(stored, L"ContainerData", container);
        PutStream(stored, L"PictureData", file);
        PictureList list;
        list.AppendFromStorage(stored);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(CODE_OF(list.GetPicture(0)), failure);
        EXPECT_EQ(CODE_OF(list.GetPictureAsSafearray(PF_BMP, 0)), failure);
        EXPECT_EQ(CODE_OF(list.At(0).SavePicture(folder_.Path(L"shown.png").Get())), failure);
        EXPECT_EQ(folder_.Names(), L"a.bmp ");
        EXPECT_EQ(std::pair(list.GetPictureURL(0), list.At(0).Size), std::pair(source, 320L));
        EXPECT_EQ(CODE_OF(list.GetPictureFromSize(320)), kNotFound);
        list.AddPicture(source.c_str());
        EXPECT_EQ(GetPixelSize(list.GetPictureFromSize(320)).cx, 320);

        const auto with = NewStorage(), without = NewStorage();
        list.SaveToStorage(with, true);
        list.SaveToStorage(without, false);
        EXPECT_EQ(ElementsOf(OpenSubStorage(with, L"Picture0")), L"PictureData ContainerData ");
        EXPECT_EQ(StreamIn(OpenSubStorage(with, L"Picture0"), L"ContainerData"), container);
        EXPECT_EQ(StreamIn(OpenSubStorage(with, L"Picture0"), L"PictureData"), file);
        EXPECT_EQ(ElementsOf(OpenSubStorage(without, L"Picture0")), L"ContainerData ");
        EXPECT_EQ(StreamIn(OpenSubStorage(without, L"Picture0"), L"ContainerData"), container);
    }
}

TEST_F(Pictures, XMLNamesTheSourceButMayCarryTheData) {
    const std::wstring source = Add(100);
    const XMLNode parent = ParseXML(L"<a/>");
    list_.ExportXML(parent);
    EXPECT_EQ(XMLOf(parent), L"<a><Image Size='100' PictureSource='" + source + L"'/></a>");

    const std::wstring image = L"<Image xmlns:dt='urn:schemas-microsoft-com:datatypes' PictureSource='C:\\gone.bmp'>";
    list_.AppendFromXML(ParseXML(image +
                                 L"<PictureData dt:dt='bin.base64'>"
                                 L"Qk06AAAAAAAAADYAAAAoAAAAAQAAAAEAAAABABgAAAAAAAQAAAAAAAAAAAAAAAAAAAAAAAAAMmTIAA=="
                                 L"</PictureData></Image>"));
    EXPECT_EQ(CPictureHelper(list_.GetPicture(1)).GetAverageColor().color, kOrange);

    // A picture that the library refuses comes from its source instead.
    const std::wstring refused = L"<PictureData dt:dt='bin.base64'>AAABAP//AAAAAAAAAAAAAAAAAAA=</PictureData></Image>";
    list_.AppendFromXML(
        ParseXML(L"<Image xmlns:dt='urn:schemas-microsoft-com:datatypes' PictureSource='" + source + L"'>" + refused));
    EXPECT_EQ(GetPixelSize(list_.GetPicture(2)).cx, 100);

    // Where the source cannot be shown either, the record stays with its source, and answers why its bytes, or else
    // its source, cannot be shown, without reading the source again. Stored, it keeps the bytes.
    const std::wstring late = folder_.Path(L"late.bmp").Get();
    const std::wstring lateImage =
        L"<Image xmlns:dt='urn:schemas-microsoft-com:datatypes' PictureSource='" + late + L"'>";
    const HRESULT gone = CODE_OF(LoadPictureFromSource(late));
    list_.AppendFromXML(ParseXML(lateImage + L"</Image>"));
    list_.AppendFromXML(ParseXML(lateImage + refused));
    folder_.Write(L"late.bmp", BitmapFile(60, 1));
    EXPECT_TRUE(FAILED(gone));
    EXPECT_EQ(CODE_OF(list_.GetPicture(3)), gone);
    EXPECT_EQ(CODE_OF(list_.GetPicture(4)), CTL_E_INVALIDPICTURE);
    const XMLNode again = ParseXML(L"<a/>");
    list_.ExportXML(again);
    const std::wstring kept = L"<Image Size='0' PictureSource='" + late + L"'/>";
    EXPECT_NE(XMLOf(again).find(kept + kept + L"</a>"), std::wstring::npos);
    const auto storage = NewStorage();
    list_.SaveToStorage(storage, true);
    EXPECT_EQ(ElementsOf(OpenSubStorage(storage, L"Picture3")), L"ContainerData ");
    EXPECT_EQ(StreamIn(OpenSubStorage(storage, L"Picture4"), L"PictureData"), Hex("00000100FFFF").Zeros(14));
}

TEST_F(Pictures, EveryRasterFormatIsWrittenAndAFailureLeavesTheFile) {
    Add(10);
    const std::pair<const wchar_t*, const char*> signatures[] = {
        {L"a.bmp", "BM"}, {L"a.PNG", "\x89PNG"}, {L"a.jpg", "\xFF\xD8"}, {L"a.gif", "GIF8"}, {L"a.tif", "II*"}};
    for (const auto& [name, signature] : signatures) {
        list_.At(0).SavePicture(folder_.Path(name).Get());
        EXPECT_TRUE(folder_.ReadText(name).starts_with(signature)) << name;
        EXPECT_TRUE(Decode(folder_.Read(name)).Shows(kOrange, 9, 1, 0, 3)) << name;
    }
    EXPECT_EQ(CODE_OF(list_.At(0).SavePicture(folder_.Write(L"a.txt", Ascii("old")).Get())), E_FAIL);
    EXPECT_EQ(folder_.ReadText(L"a.txt"), "old");
    EXPECT_EQ(CODE_OF(list_.At(0).SavePicture(folder_.Path(L"no folder\\a.png").Get())), E_FAIL);
    EXPECT_EQ(CODE_OF(list_.GetPictureAsSafearray(PF_EMF, 0)), E_FAIL);
}

// A picture as the loader may answer a file that it could not read: of a kind and a size that the test chooses.
class AnsweredPicture final : public Object<IPicture> {
public:
    AnsweredPicture(short type, OLE_XSIZE_HIMETRIC width, OLE_YSIZE_HIMETRIC height)
        : type_(type), width_(width), height_(height) {}

    STDMETHODIMP get_Type(short* out) noexcept override { return *out = type_, S_OK; }
    STDMETHODIMP get_Width(OLE_XSIZE_HIMETRIC* out) noexcept override { return *out = width_, S_OK; }
    STDMETHODIMP get_Height(OLE_YSIZE_HIMETRIC* out) noexcept override { return *out = height_, S_OK; }
    STDMETHODIMP get_Handle(OLE_HANDLE*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP get_hPal(OLE_HANDLE*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Render(HDC, LONG, LONG, LONG, LONG, OLE_XPOS_HIMETRIC, OLE_YPOS_HIMETRIC, OLE_XSIZE_HIMETRIC,
                        OLE_YSIZE_HIMETRIC, LPCRECT) noexcept override {
        return E_NOTIMPL;
    }
    STDMETHODIMP set_hPal(OLE_HANDLE) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP get_CurDC(HDC*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP SelectPicture(HDC, HDC*, OLE_HANDLE*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP get_KeepOriginalFormat(BOOL*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP put_KeepOriginalFormat(BOOL) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP PictureChanged() noexcept override { return E_NOTIMPL; }
    STDMETHODIMP SaveAsFile(IStream*, BOOL, LONG*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP get_Attributes(DWORD*) noexcept override { return E_NOTIMPL; }

private:
    short type_;
    OLE_XSIZE_HIMETRIC width_;
    OLE_YSIZE_HIMETRIC height_;
};

TEST(Picture, OneOfNoKindOrNoSizeIsRefused) {
    const struct {
        short type;
        OLE_XSIZE_HIMETRIC width;
        OLE_YSIZE_HIMETRIC height;
        HRESULT expected;
    } cases[] = {
        {PICTYPE_BITMAP, 100, 100, S_OK},
        {PICTYPE_ENHMETAFILE, 1, 1, S_OK},
        {PICTYPE_UNINITIALIZED, 100, 100, CTL_E_INVALIDPICTURE},
        {PICTYPE_NONE, 100, 100, CTL_E_INVALIDPICTURE},
        {PICTYPE_BITMAP, 0, 100, CTL_E_INVALIDPICTURE},
        {PICTYPE_METAFILE, 100, -16, CTL_E_INVALIDPICTURE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CODE_OF(RequireDrawn(Make<AnsweredPicture>(c.type, c.width, c.height))), c.expected)
            << c.type << " " << c.width << " x " << c.height;
    }
}

// Wine's picture loader reads out of bounds on bytes of no kind that it knows, as in a picture that lost its start.
TEST(Picture, BytesOfNoKnownKindAreRefusedBeforeTheLoaderSeesThem) {
    const Record shifted = Record(std::vector<std::uint8_t>(5, 0)).Add(BitmapFile(64, 48));
    EXPECT_EQ(CODE_OF(LoadPictureFromBytes(shifted)), CTL_E_INVALIDPICTURE);
    EXPECT_EQ(CODE_OF(LoadPictureFromBytes(Record{})), CTL_E_INVALIDPICTURE);
    EXPECT_TRUE(LoadPictureFromBytes(BitmapFile(64, 48)));
}

// The decoders read indices of 1, 2, 4 or 8 bits; a bitmap of another count is handed to them as it is, for them to
// answer, and one of run-length codes must have the count of its codes.
TEST(Picture, ABitmapOfABitCountThatTheDecodersDoNotReadIsTheirsToAnswer) {
    for (const std::uint16_t bits : {3, 5, 6, 7}) {
        // 4 x 2 pixels of two colours, every bit set.
        const Record file =
            Ascii("BM").I32(54 + 8 + 8, 0, 54 + 8, 40, 4, 2).U16(1, bits).I32(0, 8, 0, 0, 2, 0).I32(0, 0).I32(-1, -1);
        EXPECT_EQ(CODE_OF(LoadPictureFromBytes(file)), E_FAIL) << bits;
    }
}

TEST(PictureCheck, PassesOrdinaryPicturesOfEveryKindWhichThenConvert) {
    const GdiplusSession session;
    for (const auto& [name, file] : OrdinaryPictures()) {
        const COLORREF color = std::string_view(name).starts_with("progressive") ? RGB(192, 192, 192) : kOrange;
        ComPtr<IPicture> picture;
        ASSERT_EQ(CODE_OF(picture = LoadPictureFromBytes(file)), S_OK) << name;
        const SIZE size = GetPixelSize(picture);
        EXPECT_GT(size.cx * size.cy, 0) << name;
        // GDI+ reads no cursors, so they convert to nothing, as they always did.
        if (std::string_view(name) == "cursor") continue;
        for (const wchar_t* mimeType : {L"image/png", L"image/tiff"}) {
            const Pixels converted = Decode(EncodePicture(picture, mimeType));
            EXPECT_TRUE(converted.Shows(color, converted.width / 2, converted.height / 2, 0, 8)) << name;
        }
    }
}

// Each of these ends the host, takes seconds and gigabytes, or gives a picture of no size, once the loader has it.
TEST(PictureCheck, RefusesCraftedPicturesBeforeTheLoaderSeesThem) {
    for (const auto& [name, file] : CraftedPictures())
        EXPECT_EQ(CODE_OF(LoadPictureFromBytes(file)), CTL_E_INVALIDPICTURE) << name;
}

TEST(PictureCheck, TheBoundsLieWhereTheySay) {
    // Run-length codes of 8 bits, each row in runs of 255 at most, then its end.
    const auto bitmap = [](std::int32_t width, std::int32_t height) {
        Record codes;
        for (std::int64_t row = 0; row < height && std::int64_t{width} * height <= kMostPicturePixels; ++row) {
            for (std::int32_t x = 0; x < width; x += 255) codes.U8(std::min(255, width - x), 0);
            codes.U8(0, row + 1 == height ? 1 : 0);
        }
        return Ascii("BM")
            .I32(0, 0, 62, 40, width, height)
            .U16(1, 8)
            .I32(1, codes.size(), 0, 0, 2, 0)
            .I32(0, 0)
            .Add(codes);
    };
    const auto gif = [](int frames, int height) {
        Record file = Ascii("GIF89a").U16(1, 1).U8(0x80, 0, 0).U8(200, 100, 50, 255, 255, 255);
        for (int frame = 0; frame < frames; ++frame) file.U8(0x2C).U16(0, 0, 8192, height).U8(0, 2, 2, 0x44, 0x01, 0);
        return file.U8(0x3B);
    };
    // A colour profile of that many compressed bytes, which the check counts without inflating them.
    const auto png = [](std::size_t compressed) {
        const auto big = [](std::uint32_t value) { return Record().U8(value >> 24, value >> 16, value >> 8, value); };
        return Hex("89504E470D0A1A0A 0000000D 49484452 00000001 00000001 0802000000 00000000")
            .Add(big(static_cast<std::uint32_t>(compressed)))
            .Add(Ascii("iCCP"))
            .Zeros(compressed + 4)
            .Hex("00000000 49454E44 AE426082");
    };
    // A metafile's bitmap of one bit a pixel, which may be as large as a metafile.
    const auto metafileBitmap = [](std::int32_t width, std::int32_t height) {
        const std::int64_t rows = std::int64_t{(width + 31) / 32 * 4} * height;
        return Emf(EmfStretchDib(
            Record().I32(40, width, height).U16(1, 1).I32(0, rows, 0, 0, 2, 0).I32(0, 0xFFFFFF).Zeros(rows), 48));
    };
    const auto big = [](std::uint32_t value) { return Record().U8(value >> 24, value >> 16, value >> 8, value); };
    // The header of a PNG of that size, bits of a sample and colours, a transparent colour where it says so, and a
    // private chunk that makes the file `bytes` long.
    const auto pngOfPixels = [&](std::uint32_t width, std::uint32_t height, int depth, int colorType,
                                 bool transparentColor = false, std::size_t bytes = 0) {
        const Record header = Ascii("IHDR").Add(big(width)).Add(big(height)).U8(depth, colorType, 0, 0, 0);
        Record file = Hex("89504E470D0A1A0A 0000000D").Add(header).Add(big(CalcCRC32(header)));
        if (transparentColor) file.Add(big(6)).Add(Ascii("tRNS")).Zeros(10);
        if (bytes > file.size()) file.Add(big(static_cast<std::uint32_t>(bytes - file.size() - 12))).Add(Ascii("prVt"));
        return file.Zeros(bytes - std::min(bytes, file.size()));
    };
    // Codes of 8 bits that end at once, every pixel left to the decoders.
    const auto endedBitmap = [](std::int32_t width, std::int32_t height) {
        return Ascii("BM").I32(0, 0, 62, 40, width, height).U16(1, 8).I32(1, 2, 0, 0, 2, 0).I32(0, 0).U8(0, 1);
    };
    // An icon of `images` images that are PNGs of that size, of 8-bit grey.
    const auto icon = [&](int images, std::uint32_t width, std::uint32_t height) {
        const Record image = pngOfPixels(width, height, 8, 0);
        Record file = Record().U16(0, 1, images);
        for (int i = 0; i < images; ++i)
            file.U8(0, 0, 0, 0).U16(1, 32).I32(image.size(), 6 + 16 * images + i * image.size());
        for (int i = 0; i < images; ++i) file.Add(image);
        return file;
    };
    const std::pair<Record, HRESULT> cases[] = {
        // What a file of under 1 MB may make, and a larger one for each of its bytes, up to 2^26 pixels.
        {bitmap(8192, 4096), S_OK},
        {bitmap(8192, 4097), CTL_E_INVALIDPICTURE},
        {bitmap(1 << 25, 1), S_OK},
        {bitmap((1 << 25) + 1, 1), CTL_E_INVALIDPICTURE},
        {bitmap(1, INT32_MIN), CTL_E_INVALIDPICTURE},
        {pngOfPixels(8192, 8192, 8, 6, false, 1 << 21), S_OK},
        {pngOfPixels(8192, 8192, 8, 6, false, (1 << 21) - 1), CTL_E_INVALIDPICTURE},
        {pngOfPixels(8192, 8193, 1, 0, false, 1 << 22), CTL_E_INVALIDPICTURE},
        // Rows, each of which costs on its own.
        {endedBitmap(1, 65536), S_OK},
        {endedBitmap(1, 65537), CTL_E_INVALIDPICTURE},
        {bitmap(1, 1 << 20), S_OK},
        {metafileBitmap(8192, 8192), S_OK},
        {metafileBitmap(8193, 8192), CTL_E_INVALIDPICTURE},
        {ProgressiveJpeg(8, 8, 64), S_OK},
        {ProgressiveJpeg(8, 8, 65), CTL_E_INVALIDPICTURE},
        {ProgressiveJpeg(8192, 4096, 24), S_OK},
        {ProgressiveJpeg(8192, 4096, 25), CTL_E_INVALIDPICTURE},
        {ProgressiveJpeg(8192, 4097, 1), CTL_E_INVALIDPICTURE},
        {GifWithComments(8191), S_OK},
        {GifWithComments(8192), CTL_E_INVALIDPICTURE},
        {gif(1, 4096), S_OK},
        {gif(1, 4097), CTL_E_INVALIDPICTURE},
        {gif(2, 4096), S_OK},
        {gif(3, 4096), CTL_E_INVALIDPICTURE},
        {gif(8, 1024), S_OK},
        {png(65536), S_OK},
        {png(65537), CTL_E_INVALIDPICTURE},
        {pngOfPixels(8192, 4096, 8, 6), S_OK},
        {pngOfPixels(8192, 4097, 8, 6), CTL_E_INVALIDPICTURE},
        {pngOfPixels(8192, 4096, 1, 0), S_OK},
        {pngOfPixels(8192, 4097, 1, 0), CTL_E_INVALIDPICTURE},
        {pngOfPixels(4096, 4096, 16, 6), S_OK},
        {pngOfPixels(4096, 4097, 16, 6), CTL_E_INVALIDPICTURE},
        {pngOfPixels(4096, 4096, 16, 4), S_OK},
        {pngOfPixels(4096, 4097, 16, 4), CTL_E_INVALIDPICTURE},
        {pngOfPixels(4096, 4096, 16, 0, true), S_OK},
        {pngOfPixels(4096, 4097, 16, 0, true), CTL_E_INVALIDPICTURE},
        {pngOfPixels(8192, 4096, 16, 0), S_OK},
        {pngOfPixels(5041, 4437, 16, 2), S_OK},
        {pngOfPixels(5042, 4437, 16, 2), CTL_E_INVALIDPICTURE},
        // Every image of an icon, together.
        {icon(2, 8192, 2048), S_OK},
        {icon(3, 8192, 2048), CTL_E_INVALIDPICTURE},
        {icon(256, 1, 1), S_OK},
        {icon(257, 1, 1), CTL_E_INVALIDPICTURE},
    };
    for (const auto& entry : cases) EXPECT_EQ(CODE_OF(CheckPictureFile(entry.first)), entry.second) << &entry - cases;
    const GdiplusSession session;
    EXPECT_EQ(CODE_OF(CreateWhiteBitmap(8193, 8192)), E_OUTOFMEMORY);
}

// Each rule at its edge: the file that just holds what it claims passes, and the one a byte or an entry short fails.
TEST(PictureCheck, ARecordOrAFileHoldsWhatItClaimsAndNoMore) {
    constexpr std::uint32_t kBgr = 0x00C86432;
    const Record fullBitmap = BitmapFile(4, 2);
    const Record rowShort(Bytes(fullBitmap).first(fullBitmap.size() - 12));
    const Record wrapped = Ascii("lt").U16(0).I32(fullBitmap.size()).Add(fullBitmap);
    Record wrappedShort = wrapped;
    wrappedShort[4] -= 1;
    // 4 x 2 pixels of 8 bits and two colours, and of 32 bits with the masks of their channels.
    const Record indexed = Record().I32(40, 4, 2).U16(1, 8).I32(0, 8, 0, 0, 2, 0).I32(kBgr, 0).Zeros(8);
    const Record masked =
        Record().I32(40, 4, 2).U16(1, 32).I32(3, 32, 0, 0, 0, 0).I32(0xFF0000, 0xFF00, 0xFF).Zeros(32);
    Record hugeHeader = indexed;
    hugeHeader[2] = 1;  // 0x10000 bytes
    const Record trueColor = Record().I32(40, 4, 2).U16(1, 24).I32(0, 24, 0, 0, 0, 0).Zeros(24);
    const Record bitsShort(Bytes(trueColor).first(trueColor.size() - 1));
    const auto text = [](std::uint32_t characters) {
        return Record().I32(84, 80, 0, 0, 0, 0, 1, 0, 0, 0, 0, characters, 76, 0, 0, 0, 0, 0, 0).U16('x', 'y');
    };
    const auto polyline = [](std::uint32_t points) { return Record().I32(87, 32, 0, 0, 0, 0, points).U16(1, 1); };
    const auto wmf = [](const Record& records, std::uint16_t objects = 0) {
        return PlaceableMetafile(100, 100, 96, records, objects);
    };
    const auto polyPolygon = [](std::uint16_t points) {
        return Record().I32(3 + 2 + 4).U16(0x0538, 1, points, 1, 1, 2, 2);
    };
    const auto selects = [](std::uint16_t place) { return Record().I32(4).U16(0x012D, place); };
    // An icon of one bitmap of 4 x 1 pixels of 8 bits and two colours, its mask left out, as the decoders allow.
    const auto icon = [](const Record& image) {
        return Record().U16(0, 1, 1).U8(4, 1, 0, 0).U16(1, 8).I32(image.size(), 22).Add(image);
    };
    const auto iconBitmap = [](int compression, const Record& bits) {
        return Record().I32(40, 4, 2).U16(1, 8).I32(compression, bits.size(), 0, 0, 2, 0).I32(kBgr, 0).Add(bits);
    };
    const Record iconPixels = iconBitmap(0, Record().Zeros(4));
    const std::pair<Record, HRESULT> cases[] = {
        {fullBitmap, S_OK},
        {rowShort, CTL_E_INVALIDPICTURE},
        {icon(iconPixels), S_OK},
        {icon(Bytes(iconPixels).first(iconPixels.size() - 1)), CTL_E_INVALIDPICTURE},
        {icon(Bytes(iconPixels).first(44)), CTL_E_INVALIDPICTURE},  // a colour short
        {icon(iconBitmap(1, Record().U8(4, 1, 0, 1))), S_OK},
        {icon(iconBitmap(1, Record().U8(5, 1, 0, 1))), CTL_E_INVALIDPICTURE},
        {icon(iconBitmap(4, ProgressiveJpeg(4, 1, 1))), CTL_E_INVALIDPICTURE},
        {wrapped, S_OK},
        {wrappedShort, CTL_E_INVALIDPICTURE},
        {PlainMetafile(1), S_OK},
        {PlainMetafile(2), S_OK},
        {PlainMetafile(3), CTL_E_INVALIDPICTURE},
        {wmf(Record().I32(3).U16(0x001E)), S_OK},
        {wmf(Record().I32(3).U16(0x0213)), CTL_E_INVALIDPICTURE},  // a line to a point it lacks
        {wmf(selects(0), 1), S_OK},
        {wmf(selects(1), 1), CTL_E_INVALIDPICTURE},
        {wmf(polyPolygon(2)), S_OK},
        {wmf(polyPolygon(3)), CTL_E_INVALIDPICTURE},
        {Emf(Record().I32(40, 12, 0)), S_OK},
        {Emf(Record().I32(40, 12, 1)), CTL_E_INVALIDPICTURE},
        {Emf(text(2)), S_OK},
        {Emf(text(3)), CTL_E_INVALIDPICTURE},
        {Emf(polyline(1)), S_OK},
        {Emf(polyline(2)), CTL_E_INVALIDPICTURE},
        {Emf(EmfStretchDib(indexed, 48)), S_OK},
        {Emf(EmfStretchDib(indexed, 44)), CTL_E_INVALIDPICTURE},
        {Emf(EmfStretchDib(masked, 52)), S_OK},
        {Emf(EmfStretchDib(masked, 40)), CTL_E_INVALIDPICTURE},
        {Emf(EmfStretchDib(hugeHeader, 48)), CTL_E_INVALIDPICTURE},
        {Emf(EmfBitBlt(trueColor, 40)), S_OK},
        {Emf(EmfBitBlt(bitsShort, 40)), CTL_E_INVALIDPICTURE},
        {Emf(EmfBitBlt({}, 0)), S_OK},
    };
    for (const auto& entry : cases) EXPECT_EQ(CODE_OF(CheckPictureFile(entry.first)), entry.second) << &entry - cases;
}

// The masks of bit fields lie inside every header from 52 bytes on, and behind the common one of 40: 12 bytes, 16 with
// alpha. A bitmap that ends with them passes, and a bitmap or an icon's image a byte short of them is refused, where
// the loader would read the rest past its buffer. The loader, and a conversion, show what the masks pick.
TEST(PictureCheck, ABitmapHoldsTheMasksOfItsBitFields) {
    constexpr std::uint32_t kPixel = 0x00336699;
    constexpr COLORREF kPicked = RGB(0x99, 0x66, 0x33);
    // One pixel, which the bits' offset puts on the header's last common field, and masks that take red from its low
    // byte and blue from its third, and no alpha.
    const auto bitmap = [](std::uint32_t headerSize, std::uint32_t compression, std::uint32_t maskBytes,
                           std::uint16_t bits) {
        const std::uint32_t size = 14 + std::max(headerSize, 40 + maskBytes);
        Record file = Ascii("BM").I32(size, 0, 50, headerSize, 1, 1).U16(1, bits).I32(compression, 4, 0, 0, 0, kPixel);
        file.I32(0xFF, 0xFF00, 0xFF0000, 0).resize(size);
        return file;
    };
    const auto cut = [](const Record& file) { return Record(Bytes(file).first(file.size() - 1)); };
    const struct {
        std::uint32_t headerSize, compression, maskBytes;
        std::uint16_t bits;
    } bitmaps[] = {{40, 3, 12, 32}, {40, 3, 12, 16},  {40, 6, 16, 32}, {52, 3, 12, 32},
                   {56, 3, 16, 32}, {108, 3, 16, 32}, {124, 3, 16, 32}};
    for (const auto& [headerSize, compression, maskBytes, bits] : bitmaps) {
        const Record file = bitmap(headerSize, compression, maskBytes, bits);
        EXPECT_EQ(CODE_OF(CheckPictureFile(file)), S_OK) << headerSize << " " << compression << " " << bits;
        EXPECT_EQ(CODE_OF(CheckPictureFile(cut(file))), CTL_E_INVALIDPICTURE) << headerSize << " " << compression;
    }
    // An icon whose image has a header of 40 bytes, its masks, its pixel and its row of the mask.
    const Record image =
        Record().I32(40, 1, 2).U16(1, 32).I32(3, 4, 0, 0, 0, 0).I32(0xFF, 0xFF00, 0xFF0000).I32(kPixel, 0);
    const auto icon = [](const Record& bytes) {
        return Record().U16(0, 1, 1).U8(1, 1, 0, 0).U16(1, 32).I32(bytes.size(), 22).Add(bytes);
    };
    EXPECT_EQ(CODE_OF(CheckPictureFile(icon(image))), S_OK);
    EXPECT_EQ(CODE_OF(CheckPictureFile(icon(Bytes(image).first(51)))), CTL_E_INVALIDPICTURE);

    // The loader takes no alpha bit fields.
    const GdiplusSession session;
    for (const Record& file : {bitmap(40, 3, 12, 32), bitmap(52, 3, 12, 32), bitmap(56, 3, 16, 32),
                               bitmap(108, 3, 16, 32), bitmap(124, 3, 16, 32), icon(image)}) {
        FillFreedHeap();
        ComPtr<IPicture> picture;
        ASSERT_EQ(CODE_OF(picture = LoadPictureFromBytes(file)), S_OK) << file.size();
        CPictureHelper helper(picture);
        ASSERT_EQ(helper.GetBits().size(), 1u) << file.size();
        const RGBQUAD shown = helper.GetBits()[0];
        EXPECT_EQ(RGB(shown.rgbRed, shown.rgbGreen, shown.rgbBlue), kPicked) << file.size();
    }
    EXPECT_EQ(Decode(EncodePicture(LoadPictureFromBytes(bitmap(40, 3, 12, 32)), L"image/png")).colors,
              std::vector{kPicked});
}

// Where the file leaves a pixel's colour to the decoders, they are handed a bitmap that gives it: what the loader shows
// and what each raster format is converted into, with the freed heap filled first, is the colour that the file gives.
TEST(Picture, ShowsEveryPixelInAColourThatItsFileGives) {
    const GdiplusSession session;
    const auto convert = [](IPicture* picture, const wchar_t* mimeType) {
        std::vector<std::uint8_t> file;
        EXPECT_EQ(CODE_OF(file = EncodePicture(picture, mimeType)), S_OK);
        return file.empty() ? Pixels{} : Decode(file);
    };
    for (const auto& [name, file, width, height, colors] : PicturesThatLeaveColours()) {
        FillFreedHeap();
        ComPtr<IPicture> picture;
        ASSERT_EQ(CODE_OF(picture = LoadPictureFromBytes(file)), S_OK) << name;
        CPictureHelper helper(picture);
        const auto bottomUp = helper.GetBits();
        ASSERT_EQ(bottomUp.size(), colors.size()) << name;
        std::vector<COLORREF> shown;
        for (int y = height - 1; y >= 0; --y) {
            for (const RGBQUAD& pixel : bottomUp.subspan(y * width, width))
                shown.push_back(RGB(pixel.rgbRed, pixel.rgbGreen, pixel.rgbBlue));
        }
        EXPECT_EQ(shown, colors) << name;
        for (const wchar_t* mimeType : {L"image/bmp", L"image/png", L"image/gif", L"image/tiff"}) {
            FillFreedHeap();
            EXPECT_EQ(convert(picture, mimeType).colors, colors) << name << " as " << mimeType;
        }
        // JPEG changes the colours of small pictures: it changes them as it changes those of a plain bitmap of them.
        Record plain = Ascii("BM").I32(54 + 12 * colors.size(), 0, 54, 40, width, height).U16(1, 24).Zeros(24);
        for (int y = height - 1; y >= 0; --y) {
            for (int x = 0; x < width; ++x) {
                const COLORREF color = colors[y * width + x];
                plain.U8(GetBValue(color), GetGValue(color), GetRValue(color));
            }
            plain.Zeros(width % 4);
        }
        EXPECT_EQ(convert(picture, L"image/jpeg").colors, convert(LoadPictureFromBytes(plain), L"image/jpeg").colors)
            << name;
    }
}

// The decoders are handed a copy with a colour for every index exactly where a pixel names one past the file's; a
// picture kept with its length is handed with the copy's.
TEST(PictureCheck, HandsACopyExactlyWhereAPixelNamesAColourPastItsTable) {
    for (const auto& [name, file, copied] : PicturesAtTheEdgeOfTheirColors()) {
        std::optional<std::vector<std::uint8_t>> handed;
        ASSERT_EQ(CODE_OF(handed = HandedToLoader(file)), S_OK) << name;
        EXPECT_EQ(handed.has_value(), copied) << name;
    }
    const Record bitmap = PicturesAtTheEdgeOfTheirColors().front().file;
    const auto wrapped = HandedToLoader(Ascii("lt").U16(0).I32(bitmap.size()).Add(bitmap));
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(PictureFields(*wrapped).U32(4), wrapped->size() - 8);
    EXPECT_EQ(std::vector(wrapped->begin() + 8, wrapped->end()), HandedToLoader(bitmap));
}

// GDI's players decode a metafile's run-length bitmap into a cleared one, so that a pixel that no code reaches shows
// colour 0, and fill a short table with black: such a bitmap is drawn as it comes, in its file's colours.
TEST(Picture, AMetafilesBitmapThatLeavesColoursShowsOnlyItsOwn) {
    constexpr COLORREF kGreen = RGB(0, 160, 0), kBlue = RGB(0, 0, 255), kBlack = 0;
    // 4 x 2 pixels, green and blue: a run of 1 blue, a jump to the last pixel of the top row, a run of 1 blue; then
    // 4 x 1 pixels as they are, of the indices 0, 7, 100 and 255, their one colour blue. Records are whole words. Both
    // are drawn on white.
    const Record jumps = Record().I32(40, 4, 2).U16(1, 8).I32(1, 10, 0, 0, 2, 0).I32(0x0000A000, 0x000000FF);
    const Record shortTable = Record().I32(40, 4, 1).U16(1, 8).I32(0, 4, 0, 0, 1, 0).I32(0x000000FF);
    const std::pair<Record, std::vector<COLORREF>> cases[] = {
        {Emf(EmfStretchDib(Record(jumps).U8(1, 1, 0, 2, 2, 1, 1, 1, 0, 1).Zeros(2), 48)), {kWhite, kGreen, kBlue}},
        {Emf(EmfStretchDib(Record(shortTable).U8(0, 7, 100, 255), 44)), {kWhite, kBlue, kBlack}},
    };
    for (const auto& [file, colors] : cases) {
        FillFreedHeap();
        ASSERT_EQ(CODE_OF(CheckPictureFile(file)), S_OK) << &file - &cases[0].first;
        const Pixels played = Play(file, 100);
        std::set<COLORREF> shown(played.colors.begin(), played.colors.end());
        EXPECT_EQ(shown, std::set<COLORREF>(colors.begin(), colors.end())) << &file - &cases[0].first;
    }
}

// The library keeps the file's own bytes, whatever the decoders were handed of it.
TEST(Picture, IsStoredAsItsFileWhateverTheDecodersWereHanded) {
    for (const auto& [name, file, width, height, colors] : PicturesThatLeaveColours()) {
        PictureList list;
        list.AddPictureFromStream(CreateMemoryStream(file));
        const auto storage = NewStorage();
        list.SaveToStorage(storage, true);
        EXPECT_EQ(StreamIn(OpenSubStorage(storage, L"Picture0"), L"PictureData"), file) << name;
        PictureList loaded;
        loaded.AppendFromStorage(OpenSubStorage(storage, L"Picture0"));
        loaded.SaveToStorage(storage, true);
        EXPECT_EQ(StreamIn(OpenSubStorage(storage, L"Picture0"), L"PictureData"), file) << name;
    }
}

// GDI+ plays the EMF+ records of a comment as they claim: each of these held it for ever or ended the host. Handed the
// metafile without them, it draws its GDI records, the orange square.
TEST(Picture, IsConvertedWithoutTheRecordsOfGdiPlusInItsComments) {
    const GdiplusSession session;
    const Record cases[] = {
        Record().U16(0x4008, 0).I32(0, 0),                                     // an object of no size
        Record().U16(0x4004, 0).I32(12, 0).U16(37, 0).I32(16, 4, 0x20000000),  // after GetDC, SelectObject far past
        Record().U16(0x4008, 0x0300).I32(16, 0x40000000).I32(0),               // a pen claiming 1 GiB
    };
    for (const Record& emfPlus : cases) {
        const Record file = EmfWithEmfPlus(emfPlus);
        const auto picture = LoadPictureFromBytes(file);
        const Pixels converted = Decode(EncodePicture(picture, L"image/png"));
        EXPECT_TRUE(converted.Shows(kOrange, converted.width / 8, converted.height / 8, 0, 8)) << &emfPlus - cases;
    }
}

// GDI+ measures a metafile in its own units: 16,384 by 2,048 twips are 2^25 pixels to it, though 11 by 1.4 inches.
TEST(Picture, IsDrawnOrMadeAGifNoLargerThanTheirBoundsInItsAspect) {
    const GdiplusSession session;
    const auto sizeOf = [](const std::vector<std::uint8_t>& file) {
        const PictureFields fields(file);
        return fields.StartsWith("GIF") ? std::pair<std::uint32_t, std::uint32_t>(fields.U16(6), fields.U16(8))
                                        : std::pair(fields.BigU32(16), fields.BigU32(20));
    };
    const auto metafile = LoadPictureFromBytes(PlaceableMetafile(16384, 2048, 1440));
    EXPECT_EQ(sizeOf(EncodePicture(metafile, L"image/png")), std::pair(5792u, 724u));
    const Bitmap wide = CreateWhiteBitmap(2048, 1024);
    const auto raster = LoadPictureFromBytes(EncodeImage(*wide, L"image/png"));
    EXPECT_EQ(sizeOf(EncodePicture(raster, L"image/png")), std::pair(2048u, 1024u));
    EXPECT_EQ(sizeOf(EncodePicture(raster, L"image/gif")), std::pair(1448u, 724u));
}

TEST(Image, IsResizedOntoWhiteKeepingItsAspect) {
    const GdiplusSession session;
    const auto stream = CreateMemoryStream();
    SaveResizedImageToStream(*ImageFromPicture(LoadPictureFromBytes(BitmapFile(200, 100))), 100, 100, L"image/png",
                             stream);
    const Pixels pixels = Decode(ContentOf(stream));
    EXPECT_EQ((std::vector{pixels.At(50, 23), pixels.At(50, 27), pixels.At(50, 72), pixels.At(50, 76)}),
              (std::vector{kWhite, kOrange, kOrange, kWhite}));
    EXPECT_EQ(FitSizeKeepAspect({3, 2}, {10, 10}).cy, 7);
    EXPECT_FALSE(GetEncoderClsid(L"image/PNG"));
    EXPECT_EQ(HimetricToPixels({2540, 14}).cy, 1);
    EXPECT_EQ(PhysicalToLogicalSize(nullptr, {3, 4}).height, 4);
    EXPECT_NEAR(PhysicalToLogicalSize(CreateScreenCompatibleDC().Get(), {100, 100}).width, 100, 1);
}

// A row of 4 bits of an odd width ends within a byte. GDI+'s copy of a bitmap copies whole bytes only, and lost the
// last pixel of such rows when the library copied an image for the BMP and TIFF encoders. The encoders write the bits
// past the last pixel as the decoded bitmap holds them: the file's own here, and in a process that has run a while
// whatever memory held. They are written 0.
TEST(Image, IsConvertedWithTheLastPixelOfRowsThatEndWithinAByte) {
    const GdiplusSession session;
    const Record threeWide = Ascii("BM")
                                 .I32(66, 0, 62, 40, 3, 1)
                                 .U16(1, 4)
                                 .I32(0, 4, 0, 0, 2, 0)
                                 .I32(0x0000A000, 0x000000FF)
                                 .U8(0x01, 0x1F, 0xFF, 0xFF);
    const auto picture = LoadPictureFromBytes(threeWide);
    const COLORREF green = RGB(0, 160, 0), blue = RGB(0, 0, 255);
    for (const wchar_t* mimeType : {L"image/bmp", L"image/tiff", L"image/png", L"image/gif"})
        EXPECT_EQ(Decode(EncodePicture(picture, mimeType)).colors, (std::vector{green, blue, blue})) << mimeType;
    const auto bitmap = EncodePicture(picture, L"image/bmp");
    EXPECT_EQ(Record(std::span(bitmap).last(4)), Record().U8(0x01, 0x10, 0, 0));
    const auto tiff = EncodePicture(picture, L"image/tiff");
    EXPECT_EQ(Record(std::span(tiff).subspan(8, 2)), Record().U8(0x01, 0x10));
}

// The TIFF encoder starts its directory at an even offset, past an odd strip by a byte that it never writes: the
// stream that it writes to gives that byte a value, where a stream on memory gave it what the heap held.
TEST(Image, IsWrittenAsATiffWithNothingOfTheHeapBetweenItsParts) {
    const GdiplusSession session;
    const Record oddStrip = BitmapFile(3, 3);
    for (int round = 0; round < 8; ++round) {
        FillFreedHeap();
        const auto tiff = EncodePicture(LoadPictureFromBytes(oddStrip), L"image/tiff");
        const PictureFields fields(tiff);
        const std::uint32_t directory = fields.U32(4);
        std::uint32_t stripStart = 0, stripBytes = 0;
        for (std::uint32_t i = 0; i < fields.U16(directory); ++i) {
            const std::uint32_t entry = directory + 2 + 12 * i;
            if (fields.U16(entry) == 273) stripStart = fields.U32(entry + 8);
            if (fields.U16(entry) == 279) stripBytes = fields.U32(entry + 8);
        }
        ASSERT_EQ(stripStart + stripBytes, directory - 1);
        EXPECT_EQ(tiff[directory - 1], 0) << round;
    }
}

// The TIFF encoder writes a colour for every index, from a table on its stack that it fills with the image's own.
TEST(Image, IsWrittenAsATiffWhoseColoursAreAllItsOwn) {
    const GdiplusSession session;
    const auto tiff = EncodePicture(LoadPictureFromBytes(GifWithComments(0)), L"image/tiff");
    const PictureFields fields(tiff);
    const std::uint32_t directory = fields.U32(4);
    std::vector<std::uint16_t> colors;
    for (std::uint32_t i = 0; i < fields.U16(directory); ++i) {
        const std::uint32_t entry = directory + 2 + 12 * i;
        if (fields.U16(entry) != 320) continue;
        for (std::uint32_t k = 0; k < fields.U32(entry + 4); ++k)
            colors.push_back(fields.U16(fields.U32(entry + 8) + 2 * k));
    }
    // Red, green and blue of 256 indices; the GIF's colours are orange and white.
    ASSERT_EQ(colors.size(), 3u * 256);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const std::size_t index = i % 256, channel = i / 256;
        const std::uint16_t expected = index == 0 ? std::array{200, 100, 50}[channel] << 8 : index == 1 ? 0xFF00 : 0;
        EXPECT_EQ(colors[i], expected) << index << " of channel " << channel;
    }
}

// A bitmap of colours has no indices to give colours to, however many bits its pixels have.
TEST(Image, OfColoursHasNoPaletteToFill) {
    const GdiplusSession session;
    for (const Gdiplus::PixelFormat format : {PixelFormat32bppARGB, PixelFormat64bppARGB}) {
        Gdiplus::Bitmap bitmap(2, 2, format);
        ASSERT_EQ(bitmap.GetLastStatus(), Gdiplus::Ok);
        EXPECT_EQ(WithFullPalette(bitmap), nullptr);
    }
}

TEST(Image, AGifOfManyColoursStaysClose) {
    const GdiplusSession session;
    const Bitmap bitmap = CreateWhiteBitmap(33, 33);
    for (int i = 0; i < 33 * 33; ++i) bitmap->SetPixel(i % 33, i / 33, Gdiplus::Color(i % 33 * 7, i / 33 * 7, 0));
    const Pixels pixels = Decode(EncodeImage(*bitmap, L"image/gif"));
    for (int x = 0; x < 33; ++x) {
        for (int y = 0; y < 33; ++y) ASSERT_TRUE(pixels.Shows(RGB(x * 7, y * 7, 0), x, y, 0, 26)) << x << ", " << y;
    }
}

TEST(Image, TheAverageColourGivesTheReflectanceAlsoOfALargePicture) {
    for (const auto& [color, reflectance] : {std::pair(kOrange, 38), {kWhite, 80}, {RGB(255, 0, 0), 23}}) {
        EXPECT_EQ(CPictureHelper(LoadPictureFromBytes(BitmapFile(3, 3, color))).GetAverageColor().reflectance,
                  reflectance);
    }
    // 4200 by 4200 times 255 is beyond 32 bits.
    Record large =
        Ascii("BM").I32(0, 0, 62, 40, 4200, 4200).U16(1, 1).I32(0, 0, 0, 0, 2, 0).I32(0xFFFFFF, 0).Zeros(528 * 4200);
    EXPECT_EQ(CPictureHelper(LoadPictureFromBytes(large)).GetAverageColor().color, kWhite);
    EXPECT_EQ(CODE_OF(CPictureHelper(nullptr).GetAverageColor()), E_FAIL);
}

}  // namespace
}  // namespace fixtara
