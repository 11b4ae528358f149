#include "photometry/diagram/geometry_2d.h"

#include "foundation/constants.h"

namespace fixtara {
namespace {

constinit PersistClassRecord lineRecord = PersistClassRecord::Of<CLine2D>(L"CLine2D");
const PersistClassRecord& registeredLineRecord = RegisterPersistClass(lineRecord);

double Cross(CVec2D a, CVec2D b) { return a.x * b.y - a.y * b.x; }

}  // namespace

bool CLine2D::Intersect(const CLine2D& other, double& t, double& u) const noexcept {
    const CVec2D backwards = other.direction_ * -1, between = other.start_ - start_;
    const double determinant = Cross(direction_, backwards);
    if (IsNearZero(determinant, 100 * Epsilon)) return false;
    t = Cross(between, backwards) / determinant;
    u = Cross(direction_, between) / determinant;
    return true;
}

const PersistClassRecord& CLine2D::GetRuntimeClass() const noexcept { return registeredLineRecord; }

void CLine2D::Serialize(CArchiveBase& archive) {
    CPersistObj::Serialize(archive);
    archive.Fields(start_, end_, direction_);
}

}  // namespace fixtara
