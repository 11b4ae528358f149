// The light emitting object that a photometric file is read into.
#pragma once

#include "foundation/storage/primitives.h"

namespace fixtara {

struct ImportedEmitter {
    // `etaBelow` is the percentage of the flux that goes downwards.
    explicit ImportedEmitter(double etaBelow)
        : type(etaBelow > 99   ? LDT_DIRECT
               : etaBelow >= 1 ? LDT_DIRECT_INDIRECT
                               : LDT_INDIRECT) {
        object->put_LumDistType(type);
        Check(object->put_PhotometricObj(photometry));
    }

    const long type;
    const ComPtr<ILightEmittingObj> object = CreateInstance<LightEmittingObj, ILightEmittingObj>();
    const ComPtr<IPhotometricObj> photometry = CreatePhotometricObj();
};

}  // namespace fixtara
