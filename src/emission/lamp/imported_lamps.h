#pragma once

#include "com/query.h"
#include "typelib/interfaces.h"

namespace fixtara {

// Records in each lamp of the object that its data came from a photometric file.
inline void MarkLampsAsImported(ILightEmittingObj& emitter) noexcept {
    ComPtr<ILampData> lamp;
    for (long i = 0; SUCCEEDED(emitter.get_LampData(i, &lamp)); ++i) {
        if (const auto sourced = TryAs<ILampData4>(lamp)) sourced->put_LampDataSource(LDS_PHOTOMETRICFILE);
    }
}

}  // namespace fixtara
