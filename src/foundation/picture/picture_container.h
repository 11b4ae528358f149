// One picture of a product, a lamp or a filter: where it comes from, its width, and the picture once it is loaded, or
// why it cannot be shown, with the stored bytes that it keeps then.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "foundation/picture/ole_picture.h"
#include "foundation/xml/xml_node.h"
#include "typelib/interfaces.h"

namespace fixtara {

// Encoded in a raster format, as a byte array.
Variant PictureToSafeArray(IPicture* picture, PictureFormat format);

// E_INVALIDARG unless it is a URL or the path of a file that exists.
void RequirePictureSource(const wchar_t* source);

// E_INVALIDARG unless a picture may be looked up by that width.
void RequirePictureSize(long size);

class PictureContainer {
public:
    explicit PictureContainer(std::wstring source = {}) noexcept : PictureSource(std::move(source)) {}
    explicit PictureContainer(ComPtr<IPicture> picture);
    explicit PictureContainer(LoadedPicture loaded);

    bool IsLoaded() const noexcept { return picture_ != nullptr; }
    void Unload() noexcept {
        picture_.Reset();
        file_.clear();
        failure_ = S_OK;
        unshown_.reset();
    }

    // From the source, anew. A failure leaves the record as it was.
    void LoadPicture();

    // These load the picture first when it is not loaded. One that its load found cannot be shown answers why, and
    // is not read from its source again.
    ComPtr<IPicture> GetPicture();
    bool IsAvailable();
    bool HasAboutWidth(long size);
    void SavePicture(const wchar_t* path);

    long UpdateSize();

    // Without the data, or when the picture cannot be loaded, only its source and width are stored. Stored bytes
    // that cannot be shown are stored again as they came.
    void SaveToStorage(IStorage* storage, bool withData);
    void LoadFromStorage(IStorage* storage);

    // XML carries only source and width, so the reader loads the picture from its source at once. A picture whose
    // source cannot be shown keeps it, and its width, and the bytes that the element carries, where it has them.
    XMLNode ExportXML(const XMLNode& parent) const;
    void ImportXML(const XMLNode& element);

    std::wstring PictureSource;
    long Size = 0;  // In pixels of the screen.

private:
    void Keep(LoadedPicture loaded);

    ComPtr<IPicture> picture_;
    std::vector<std::uint8_t> file_;  // what the picture was loaded from, where the loader was handed other bytes
    // Of a picture that cannot be shown: why, as its load found it, and the stored bytes that it keeps.
    HRESULT failure_ = S_OK;
    std::optional<std::vector<std::uint8_t>> unshown_;
};

}  // namespace fixtara
