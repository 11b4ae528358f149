// A photometric file becomes one more data item of a product.

#include "product/product/product.h"

#include "emission/lamp/imported_lamps.h"
#include "foundation/checksum/crc32.h"
#include "foundation/constants.h"
#include "photometry/import/import.h"
#include "product/data_item/imported_emitter.h"

namespace fixtara {

using LuminairePutInGraphs::CPhotometricReading;

namespace {

constexpr long kCreatedByImport = 1;

// The light leaves at the top, the bottom or the middle of the body. A file gives a round body no width.
void ShapeAndPlace(IDataItem& item, const ImportedEmitter& emitter) noexcept {
    tagVec3D rotation{}, size{};
    emitter.photometry->get_MeasureTilt(&rotation.m_X);
    item.put_Rotation(&rotation);

    item.get_Size(&size);
    if (IsNearZero(size.m_X) && !IsNearZero(size.m_Y)) {
        item.put_Shape3D(SC3_VERTICAL_CYLINDER);
        size.m_X = size.m_Y;
    }
    item.put_Size(&size);

    tagVec3D position{0, 0, emitter.type == LDT_DIRECT ? size.m_Z : emitter.type == LDT_INDIRECT ? 0 : size.m_Z / 2};
    emitter.object->put_Position(&position);
}

void RecordSource(IPhotometricObj& photometry, const wchar_t* path) {
    Bstr url;
    Check(photometry.get_URL(url.Receive()));
    if (path && url.View().empty()) Check(photometry.put_URL(Bstr(path).Get()));
}

// Over the first half of the text only. Catalogues know their articles by these numbers, so it has to stay that way.
long ArticleIdOf(std::wstring_view text) noexcept {
    const std::uint32_t crc = CalcCRC32(AsBytes(std::span(text)).first(text.size()));
    return static_cast<long>(static_cast<long>(crc) < 0 ? 0 - crc : crc);
}

}  // namespace

void CProduct::ImportPhotometricFile(CTextFile& file, const wchar_t* sourcePath) {
    const CPhotometricReading reading(file);
    reading.Fill(Unknown());

    const auto item = CreateInstance<DataItem, IDataItem>();
    const ImportedEmitter emitter(etaBelow_);
    Check(item->AddLightEmittingObj(emitter.object));
    reading.Fill(item.Get());
    reading.Fill(emitter.object.Get());

    ShapeAndPlace(*item, emitter);
    RecordSource(*emitter.photometry, sourcePath);
    Check(As<IEulumdatEx>(item)->CompleteImport());
    Check(As<IEulumdatEx>(emitter.object)->CompleteImport());
    MarkLampsAsImported(*emitter.object);

    // Only a whole item joins the product.
    Check(CompleteImport());
    Check(AddItem(item));
    articleId_ = ArticleIdOf(file.GetText());
    item->put_ArticleID(articleId_);
    creatorFlag_ = kCreatedByImport;
    checksum_ = ComputeChecksum();
}

}  // namespace fixtara
