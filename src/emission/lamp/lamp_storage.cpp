/*
 * Reads and writes a lamp's binary record and its compound storage. One field list serves both
 * directions, in groups that each belong to a version, and a predicate decides where to stop. In a
 * storage the record comes first, followed by the photometry and the pictures.
 */
#include "emission/lamp/lamp_data.h"

#include "foundation/storage/part_damage.h"
#include "foundation/storage/storage_enum_helper.h"

namespace fixtara {

void CLampData::Serialize(CArchiveBase& archive) {
    SerializeUpTo(archive, [&](Version version) { return version_.Reaches(archive, version); });
}

// A bare stream tells no version, but it ends where the record of its version ends.
void CLampData::SerializeStream(CArchiveBase& archive) {
    // Saving writes each group. Loading goes on to the next group only while bytes remain.
    SerializeUpTo(archive, [&](Version) { return !archive.IsLoading() || !archive.AtEnd(); });
}

void CLampData::SerializeUpTo(CArchiveBase& archive, const std::function<bool(Version)>& reaches) {
    SerializeFields(archive, reaches);
    // Comes after the fields, because the default is computed from the colour temperature just
    // read.
    if (archive.IsLoading() && !wavelengths_.HasValues()) SetDefaultSpectrum();
}

void CLampData::SerializeFields(CArchiveBase& archive, const std::function<bool(Version)>& reaches) {
    // The fields have no names in the record, so their order is the format and must not change.
    archive.Fields(dimmable_, colorIndex_, totalLoad_, lampLoad_, correctionFactor_, totalFlux_, noLamps_);
    texts_.SerializeEntries(archive, &Texts::color, &Texts::name);

    // Fields of a group that is not reached keep the values they had.
    if (!reaches({1, 1})) return;
    archive.Fields(lumenFactors_, survivalFactors_, burningTimes_, lifeTime_);

    if (!reaches({1, 2})) return;
    archive.Fields(manufacturer_, lampType_, designationType_, socket_, ballast_, voltage_);
    archive.Fields(emergencyBallastLumenFactor_, maintenanceLampType_);
    const bool isKnownType = Range{LAMP_UNDEF, LAMP_TYPE_USERDEFINED}.Contains(maintenanceLampType_);
    // Done on loading only, so that saving does not alter the lamp.
    if (archive.IsLoading() && !isKnownType) maintenanceLampType_ = LAMP_UNDEF;

    if (!reaches({1, 3})) return;
    archive.Fields(beamAngle_, rgbColor_, colorTemperature_, diameter_, length_, width_, height_, ean_, grossPrice_);
    archive.Fields(currency_, lampAdaptionFactor_, evaluationPowerType_, timeStamp_, lampDataSource_, articleID_);
    archive.Fields(wavelengths_, spectralValues_);
    texts_.SerializeTextsPart2(archive, &Texts::articleNo, &Texts::articleName, &Texts::description);

    if (reaches({1, 4})) archive.Fields(ballastLumenFactor_);
    if (reaches({1, 5})) archive.Fields(spectrumName_);
}

// A picture that does not load is damage that costs only itself, as in a product.
void CLampData::LoadElements(IStorage* storage) {
    LoadFromContentsStream(storage);
    // The setter also links the photometry to this lamp. A failure here does not stop the pictures
    // below from loading.
    AttemptPart([&] { return put_PhotometricObj(LoadPhotometricObjStorage(storage).Get()); });
    for (CStorageEnumHelper element(storage); element.Next(PictureList::kStoragePrefix);) {
        if (element.IsStorage()) AttemptPart([&] { pictures_.AppendFromStorage(element.OpenStorage()); });
    }
}

void CLampData::SaveElements(IStorage* storage, BOOL sameAsLoad) {
    SaveToContentsStream(storage);
    SavePhotometricObjStorage(storage, photometry_, sameAsLoad);
    pictures_.SaveToStorage(storage, true);
}

}  // namespace fixtara
