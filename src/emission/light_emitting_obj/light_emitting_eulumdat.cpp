// The EULUMDAT view, and the import through it.

#include "emission/light_emitting_obj/light_emitting_obj.h"

#include "emission/lamp/imported_lamps.h"
#include "foundation/constants.h"
#include "foundation/storage/files.h"
#include "photometry/import/import.h"

namespace fixtara {

using namespace LuminairePutInGraphs;

// The language under which the EULUMDAT view reads and writes the name and the colour of a lamp,
// as that view has no language of its own.
constexpr short kNeutral = kNeutralLanguage;

// DataItem leads up to the owner. Other holders lead to the photometric object, which is null as
// long as none has been put.
IUnknown* CLightEmittingObj::NeighbourTowards(Holder holder) const noexcept {
    if (holder == Holder::DataItem) return dataItem_.Get();
    return photometry_;
}

// Without a data item the shape stays as it is, but the type is forwarded all the same. With one,
// LDTTYPE_POINT_ROTSYM makes a circle and the other types a rectangle.
STDMETHODIMP CLightEmittingObj::put_Type(LDTType type) noexcept {
    if (dataItem_.Get()) shape2D_ = type == LDTTYPE_POINT_ROTSYM ? SC2_CIRCLE : SC2_RECTANGLE;
    return EulumdatForwarder::put_Type(type);
}

// The name goes to two places: the forwarder, and name_, from which get_LumName reads. Of the
// forwarder's failures, E_OUTOFMEMORY alone stops the call; otherwise the result is that of
// put_Name.
STDMETHODIMP CLightEmittingObj::put_LumName(BSTR name) noexcept {
    if (!photometry_) return E_UNEXPECTED;
    return EulumdatForwarder::put_LumName(name) == E_OUTOFMEMORY ? E_OUTOFMEMORY : put_Name(name);
}

// The lamps know their object and their places, as those that AddLampData takes do, or a lamp at place 0 would say
// it is in no list.
STDMETHODIMP CLightEmittingObj::put_NrStdEquipments(long count) noexcept {
    if (count == 0 || count > kMostLampSets) return E_INVALIDARG;
    return Guard([&] {
        // The new lamps are complete before the exchange, so a failure half way leaves the old
        // list in place. With a count of 3 they get the places 0, 1 and 2.
        ChildList<ILampData>::Children lamps;
        while (std::ssize(lamps) < count) {
            const auto& lamp = lamps.emplace_back(CreateInstance<LampData, ILampData>());
            lamp->put_LightEmittingObj(this);
            lamp->put_index(static_cast<long>(lamps.size() - 1));
        }
        lamps_.Exchange(std::move(lamps));
    });
}

// The index is tested before lamps_ is touched, so a bad set ends in kInvalidIndex. The callers
// test their pointers first; a null `out` with a bad set therefore gives E_POINTER.
HRESULT CLightEmittingObj::OnLampSet(long set, auto member, auto... arguments) const noexcept {
    return IsIndexOf(set, lamps_) ? (lamps_[set]->*member)(arguments...) : kInvalidIndex;
}

STDMETHODIMP CLightEmittingObj::get_NrLamps(long set, long* out) noexcept {
    return out ? OnLampSet(set, &ILampData::get_NoLamps, out) : E_POINTER;
}

STDMETHODIMP CLightEmittingObj::put_NrLamps(long set, long value) noexcept {
    return OnLampSet(set, &ILampData::put_NoLamps, value);
}

STDMETHODIMP CLightEmittingObj::get_LampType(long set, BSTR* out) noexcept {
    return out ? OnLampSet(set, &ILampData::get_Name, kNeutral, out) : E_POINTER;
}

STDMETHODIMP CLightEmittingObj::put_LampType(long set, BSTR value) noexcept {
    // COM often lets a null BSTR stand for an empty text, but here it is refused. To clear the
    // name, pass an allocated text of length zero.
    return value ? OnLampSet(set, &ILampData::put_Name, kNeutral, value) : E_INVALIDARG;
}

STDMETHODIMP CLightEmittingObj::get_TotalFlux(long set, double* out) noexcept {
    return out ? OnLampSet(set, &ILampData::get_TotalFlux, out) : E_POINTER;
}

STDMETHODIMP CLightEmittingObj::put_TotalFlux(long set, double value) noexcept {
    return OnLampSet(set, &ILampData::put_TotalFlux, value);
}

STDMETHODIMP CLightEmittingObj::get_LampColor(long set, BSTR* out) noexcept {
    return out ? OnLampSet(set, &ILampData::get_Color, kNeutral, out) : E_POINTER;
}

STDMETHODIMP CLightEmittingObj::put_LampColor(long set, BSTR value) noexcept {
    return value ? OnLampSet(set, &ILampData::put_Color, kNeutral, value) : E_INVALIDARG;
}

STDMETHODIMP CLightEmittingObj::get_ColorIndex(long set, long* out) noexcept {
    return out ? OnLampSet(set, &ILampData::get_ColorIndex, out) : E_POINTER;
}

STDMETHODIMP CLightEmittingObj::put_ColorIndex(long set, long value) noexcept {
    // Zero is refused before the set is looked up, so it gives E_INVALIDARG even for a set that
    // does not exist.
    return value != 0 ? OnLampSet(set, &ILampData::put_ColorIndex, value) : E_INVALIDARG;
}

STDMETHODIMP CLightEmittingObj::get_TotalLoad(long set, double* out) noexcept {
    return out ? OnLampSet(set, &ILampData::get_TotalLoad, out) : E_POINTER;
}

STDMETHODIMP CLightEmittingObj::put_TotalLoad(long set, double value) noexcept {
    return OnLampSet(set, &ILampData::put_TotalLoad, value);
}

STDMETHODIMP CLightEmittingObj::GetSymmetry(LDTSymmetry* out) noexcept {
    return GetResult(out, [&] {
        long symmetry = LDTSYM_NOSYM;
        Check(photometry_ ? photometry_->get_Symmetry(&symmetry) : E_FAIL);
        return static_cast<LDTSymmetry>(symmetry);
    });
}

// A file gives a round area a length and no width.
STDMETHODIMP CLightEmittingObj::CompleteImport() noexcept {
    // A length of 0.6 with no width becomes a circle with 0.6 in both directions. If both are near
    // zero, the shape stays as it was.
    if (!IsNearZero(size_.m_X)) {
        shape2D_ = SC2_RECTANGLE;
    } else if (!IsNearZero(size_.m_Y)) {
        shape2D_ = SC2_CIRCLE;
        size_.m_X = size_.m_Y;
    }
    size_.m_Z = 0;
    return S_OK;
}

STDMETHODIMP CLightEmittingObj::LoadFile(BSTR path) noexcept {
    if (!path) return E_INVALIDARG;
    return Guard([&] {
        RequireExistingFile(path);
        CTextFile file(path);
        CreatePhotometricObjFromFile(file);
        // By now photometry_ is the object that was read, so the path goes to that one and not to
        // the one it replaced.
        return photometry_->put_URL(Bstr(path).Get());
    });
}

STDMETHODIMP CLightEmittingObj::LoadFromSafearray(VARIANT* bytes) noexcept {
    return Guard([&] {
        CTextFile file = TextFromSafeArray(bytes);
        CreatePhotometricObjFromFile(file);
    });
}

// The file goes into a new photometric object and new lamps, so that a failure can put the old ones back.
void CLightEmittingObj::CreatePhotometricObjFromFile(CTextFile& file) {
    const ComPtr<IPhotometricObj> oldPhotometry = photometry_;
    // The new object must be in place before the reading starts, because the file is read into
    // this object, and methods such as put_LumName fail without a photometric object.
    put_PhotometricObj(CreatePhotometricObj().Get());
    auto oldLamps = lamps_.Exchange({});
    // The inner Guard turns an exception into a result, so that the old state is back before the
    // failure is thrown on.
    if (const HRESULT result = Guard([&] { ReadPhotometricFile(file, {Unknown()}); }); FAILED(result)) {
        photometry_ = oldPhotometry;
        lamps_.Exchange(std::move(oldLamps));
        Throw(result);
    }
    // This has to follow the reading, since the shape is derived from the length and width that
    // the file gave.
    CompleteImport();
    MarkLampsAsImported(*this);
}

}  // namespace fixtara
