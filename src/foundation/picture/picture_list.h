// The pictures of a product or a lamp. Whatever fails to be added leaves the list as it was.
#pragma once

#include <vector>

#include "foundation/picture/picture_container.h"

namespace fixtara {

class PictureList {
public:
    static constexpr wchar_t kStoragePrefix[] = L"Picture";

    std::size_t size() const noexcept { return records_.size(); }

    // kInvalidIndex when there is none.
    PictureContainer& At(long index);

    void AddPicture(const wchar_t* source);
    void AddPictureFromSafearray(const VARIANT* bytes);
    void AddPictureFromStream(IStream* stream);
    void RemovePicture(long index);

    ComPtr<IPicture> GetPicture(long index) { return At(index).GetPicture(); }
    const std::wstring& GetPictureURL(long index) { return At(index).PictureSource; }

    // The first that is about that wide, not the closest; kNotFound when there is none.
    ComPtr<IPicture> GetPictureFromSize(long size);

    Variant GetPictureAsSafearray(PictureFormat format, long index) {
        return PictureToSafeArray(GetPicture(index), format);
    }
    Variant GetPictureFromSizeAsSafearray(PictureFormat format, long size) {
        return PictureToSafeArray(GetPictureFromSize(size), format);
    }

    void SaveToStorage(IStorage* owner, bool withData);
    void AppendFromStorage(IStorage* storage);
    void ExportXML(const XMLNode& parent) const;
    void AppendFromXML(const XMLNode& element);

private:
    std::vector<PictureContainer> records_;
};

}  // namespace fixtara
