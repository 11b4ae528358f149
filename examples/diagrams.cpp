// diagrams <photometric file> <folder> [millimetres [pixels]]
// Writes the polar diagram of the file in every format, and shows how the platform plays each metafile: onto a
// bitmap as PNG, the WMF once as a whole and once by its old records alone.
#include <fixtara.h>
#include <gdiplus.h>
#include <wrl/client.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

using Microsoft::WRL::ComPtr;
using std::filesystem::path;

namespace {

using Bytes = std::vector<BYTE>;

// Tests the failure bit alone, so S_FALSE passes, which is what CoInitialize answers when COM
// already runs on the thread.
void Check(HRESULT result, const char* what) {
    if (FAILED(result)) throw std::runtime_error(std::string("Cannot ") + what);
}

// The size is in millimetres for the metafiles and in pixels for the bitmaps, as Run passes it.
// The element count of the first dimension serves as the byte count, which holds for a
// one-dimensional array of bytes.
Bytes Diagram(IPhotometricObj3* photometry, PictureFormat format, long size) {
    VARIANT picture{};
    Check(photometry->GetLVKPictureAsSafearray(format, size, &picture), "draw the diagram");
    const auto* first = static_cast<const BYTE*>(picture.parray->pvData);
    Bytes bytes(first, first + picture.parray->rgsabound[0].cElements);
    // Frees the array along with the variant, so the bytes have to be copied out before this.
    VariantClear(&picture);
    return bytes;
}

void Write(const path& file, const Bytes& bytes) {
    // Without the binary flag the runtime would put a carriage return before every byte 0x0A and
    // spoil the picture.
    std::ofstream out(file, std::ios::binary);
    // The flush brings out a write error that would otherwise stay hidden in the buffer until the
    // destructor. A file that could not be opened fails the same test below.
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())).flush();
    if (!out) throw std::runtime_error("Cannot write " + file.string());
}

CLSID PngEncoder() {
    UINT count = 0, size = 0;
    // The size is in bytes and exceeds count times the structure, because the strings that the
    // entries point to lie in the same block. Hence a buffer of bytes instead of a vector of
    // ImageCodecInfo.
    Gdiplus::GetImageEncodersSize(&count, &size);
    std::vector<BYTE> buffer(size);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::GetImageEncoders(count, size, encoders);
    for (UINT i = 0; i < count; ++i) {
        if (std::wstring_view(encoders[i].MimeType) == L"image/png") return encoders[i].Clsid;
    }
    throw std::runtime_error("Cannot find the PNG encoder");
}

// A white square of that many pixels, the picture played onto it, saved as PNG.
void SavePlayed(const path& file, int pixels, auto&& play) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made to match the screen, not the memory DC: a new memory DC holds a monochrome bitmap of
    // one pixel, and a bitmap compatible with that would have no colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, pixels, pixels);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // A new bitmap has no defined content, and a metafile paints only where its records say.
    PatBlt(dc, 0, 0, pixels, pixels, WHITENESS);
    const bool played = play(dc);
    // GDI+ must not read a bitmap that is still selected into a DC, and DeleteObject would fail on
    // it.
    SelectObject(dc, old);
    {
        // The inner block ends the GDI+ image before its HBITMAP is deleted.
        Gdiplus::Bitmap image(bitmap, nullptr);
        const CLSID png = PngEncoder();
        if (!played || image.Save(file.c_str(), &png, nullptr) != Gdiplus::Ok)
            throw std::runtime_error("Cannot play into " + file.string());
    }
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

void PlayMetafiles(const path& stem, const Bytes& emf, const Bytes& wmf, int pixels) {
    // The placeable header is a prefix that the GDI calls below do not know. They are given the
    // records that follow it.
    constexpr int kPlaceableHeader = 22;
    const RECT all{0, 0, pixels, pixels};
    SavePlayed(path(stem).concat(".emf.png"), pixels, [&](HDC dc) {
        HENHMETAFILE metafile = SetEnhMetaFileBits(static_cast<UINT>(emf.size()), emf.data());
        const bool played = PlayEnhMetaFile(dc, metafile, &all);
        DeleteEnhMetaFile(metafile);
        return played;
    });
    SavePlayed(path(stem).concat(".wmf.png"), pixels, [&](HDC dc) {
        // Converts the old records to an enhanced metafile, so that PlayEnhMetaFile can stretch
        // them to the square as it does the EMF. The null DC stands for the screen's resolution.
        HENHMETAFILE metafile =
            SetWinMetaFileBits(wmf.size() - kPlaceableHeader, &wmf[kPlaceableHeader], nullptr, nullptr);
        const bool played = PlayEnhMetaFile(dc, metafile, &all);
        DeleteEnhMetaFile(metafile);
        return played;
    });
    // As a reader that knows only the old records: the placeable header's box fills the square.
    SavePlayed(path(stem).concat(".wmf-old.png"), pixels, [&](HDC dc) {
        HMETAFILE metafile = SetMetaFileBitsEx(wmf.size() - kPlaceableHeader, &wmf[kPlaceableHeader]);
        // Read as 16-bit words, the header holds left, top, right and bottom of its box at indices
        // 3 to 6.
        const auto* header = reinterpret_cast<const std::int16_t*>(wmf.data());
        // The mode comes first, since the extents set below are ignored in the fixed mapping
        // modes. With a box from 100 to 1100 and 400 pixels, x = 600 lands at (600 - 100) * 400 /
        // 1000 = 200.
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowOrgEx(dc, header[3], header[4], nullptr);
        SetWindowExtEx(dc, header[5] - header[3], header[6] - header[4], nullptr);
        SetViewportExtEx(dc, pixels, pixels, nullptr);
        const bool played = PlayMetaFile(dc, metafile);
        DeleteMetaFile(metafile);
        return played;
    });
}

// The COM pointer lives in here, so it is released, on a throw as well, before wmain calls
// CoUninitialize.
void Run(const path& file, const path& folder, long millimetres, long pixels) {
    ComPtr<IPhotometricObj3> photometry;
    Check(CoCreateInstance(__uuidof(PhotometricObj), nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&photometry)),
          "create a photometric object (is fixtara.dll registered?)");
    BSTR name = SysAllocString(std::filesystem::absolute(file).c_str());
    // The result is kept until the string is freed, because Check may throw.
    const HRESULT loaded = photometry->LoadFile(name);
    SysFreeString(name);
    Check(loaded, "load the file");

    std::filesystem::create_directories(folder);
    // Extensions are appended to copies of this stem, since concat changes its path in place.
    // "lamp.v2.ldt" gives "lamp.v2.emf", where replace_extension would cut off ".v2".
    const path stem = folder / file.stem();
    const Bytes emf = Diagram(photometry.Get(), PF_EMF, millimetres),
                wmf = Diagram(photometry.Get(), PF_WMF, millimetres);
    Write(path(stem).concat(".emf"), emf);
    Write(path(stem).concat(".wmf"), wmf);
    for (const auto& [format, extension] :
         {std::pair(PF_BMP, ".bmp"), {PF_PNG, ".png"}, {PF_JPG, ".jpg"}, {PF_GIF, ".gif"}, {PF_TIF, ".tif"}}) {
        Write(path(stem).concat(extension), Diagram(photometry.Get(), format, pixels));
    }
    PlayMetafiles(stem, emf, wmf, static_cast<int>(pixels));
}

}  // namespace

int wmain(int count, wchar_t** arguments) {
    int status = EXIT_FAILURE;
    try {
        if (count < 3 || count > 5)
            throw std::runtime_error("Usage: diagrams <photometric file> <folder> [mm [pixels]]");
        Check(CoInitialize(nullptr), "start COM");
        Gdiplus::GdiplusStartupInput input;
        ULONG_PTR token = 0;
        // Has to come before the first GDI+ call, which SavePlayed makes under Run.
        Gdiplus::GdiplusStartup(&token, &input, nullptr);
        Run(arguments[1], arguments[2], count > 3 ? std::wcstol(arguments[3], nullptr, 10) : 300,
            count > 4 ? std::wcstol(arguments[4], nullptr, 10) : 400);
        Gdiplus::GdiplusShutdown(token);
        status = EXIT_SUCCESS;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
    }
    CoUninitialize();
    return status;
}
