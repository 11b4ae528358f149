#include <gtest/gtest.h>

#include "com/object.h"
#include "foundation/arrays/variant_arrays.h"
#include "foundation/picture/image.h"
#include "foundation/picture/ole_picture.h"
#include "foundation/picture/picture_check.h"
#include "foundation/picture/picture_fields.h"
#include "foundation/picture/picture_list.h"
#include "foundation/storage/primitives.h"
#include "support/expect.h"
#include "support/picture_files.h"
#include "support/pictures.h"
#include "support/scratch.h"
#include "support/silent_server.h"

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

TEST_F(Pictures, XMLNamesTheSourceButMayCarryTheData) {
    const std::wstring source = Add(100);
    const XMLNode parent = ParseXML(L"<a/>");
    list_.ExportXML(parent);
    EXPECT_EQ(XMLOf(parent), L"<a><Image Size='100' PictureSource='" + source + L"'/></a>");

    const std::wstring image = L"<Image xmlns:dt='urn:schemas-microsoft-com:datatypes' PictureSource='C:\\gone.bmp'>";
    EXPECT_TRUE(FAILED(CODE_OF(list_.AppendFromXML(ParseXML(image + L"</Image>")))));
    list_.AppendFromXML(ParseXML(image +
                                 L"<PictureData dt:dt='bin.base64'>"
                                 L"Qk06AAAAAAAAADYAAAAoAAAAAQAAAAEAAAABABgAAAAAAAQAAAAAAAAAAAAAAAAAAAAAAAAAMmTIAA=="
                                 L"</PictureData></Image>"));
    EXPECT_EQ(CPictureHelper(list_.GetPicture(1)).GetAverageColor().color, kOrange);

    // A picture that the library refuses comes from its source instead.
    const std::wstring refused =
        L"<Image xmlns:dt='urn:schemas-microsoft-com:datatypes' PictureSource='" + source +
        L"'><PictureData dt:dt='bin.base64'>AAABAP//AAAAAAAAAAAAAAAAAAA=</PictureData></Image>";
    list_.AppendFromXML(ParseXML(refused));
    EXPECT_EQ(GetPixelSize(list_.GetPicture(2)).cx, 100);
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

// The platform's loader waits on a server that never answers for as long as the server keeps the connection.
TEST(Picture, ASourceThatDoesNotAnswerIsGivenUpOnAsOneThatIsNotThere) {
    const SilentServer server(std::chrono::seconds(60));
    EXPECT_EQ(CODE_OF(LoadPictureFromSource(server.Url() + L"/a.bmp")), INET_E_RESOURCE_NOT_FOUND);
    EXPECT_FALSE(server.HasRunOut());
    EXPECT_EQ(CODE_OF(LoadPictureFromSource(L"C:\\gone.bmp")), INET_E_RESOURCE_NOT_FOUND);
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
        const Pixels converted = Decode(EncodeImage(*ImageFromPicture(picture), L"image/png"));
        EXPECT_TRUE(converted.Shows(color, converted.width / 2, converted.height / 2, 0, 8)) << name;
    }
}

// Each of these ends the host, takes seconds and gigabytes, or gives a picture of no size, once the loader has it.
TEST(PictureCheck, RefusesCraftedPicturesBeforeTheLoaderSeesThem) {
    for (const auto& [name, file] : CraftedPictures())
        EXPECT_EQ(CODE_OF(LoadPictureFromBytes(file)), CTL_E_INVALIDPICTURE) << name;
}

TEST(PictureCheck, TheBoundsLieWhereTheySay) {
    const auto bitmap = [](std::int32_t width, std::int32_t height) {
        // Compressed, so that it needs no rows.
        return Ascii("BM").I32(0, 0, 54, 40, width, height).U16(1, 24).I32(4, 0, 0, 0, 0, 0);
    };
    const std::pair<Record, HRESULT> cases[] = {
        {bitmap(8192, -8192), S_OK},
        {bitmap(8193, 8192), CTL_E_INVALIDPICTURE},
        {bitmap(1 << 26, 1), S_OK},
        {bitmap((1 << 26) + 1, 1), CTL_E_INVALIDPICTURE},
        {bitmap(1, INT32_MIN), CTL_E_INVALIDPICTURE},
        {ProgressiveJpeg(8, 8, 64), S_OK},
        {ProgressiveJpeg(8, 8, 65), CTL_E_INVALIDPICTURE},
        {ProgressiveJpeg(8192, 8192, 12), S_OK},
        {ProgressiveJpeg(8192, 8192, 13), CTL_E_INVALIDPICTURE},
        {GifWithComments(8191), S_OK},
        {GifWithComments(8192), CTL_E_INVALIDPICTURE},
    };
    for (const auto& entry : cases) EXPECT_EQ(CODE_OF(CheckPictureFile(entry.first)), entry.second) << &entry - cases;
    const GdiplusSession session;
    EXPECT_EQ(CODE_OF(CreateWhiteBitmap(8193, 8192)), E_OUTOFMEMORY);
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
