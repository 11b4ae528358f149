#include "foundation/storage/staged_object.h"

namespace fixtara {
namespace {

constexpr DWORD kAccessBits = 0xF, kShareBits = 0x70;

bool IsReadOnly(DWORD mode) noexcept { return (mode & 3) == STGM_READ; }

// What the platform answers for a flag, by what is asked of it.
struct FlagRule {
    DWORD flag;
    HRESULT createStream, openStream, createStorage, openStorage;

    HRESULT For(Kind kind, Request request) const noexcept {
        if (kind == Kind::kStream) return request == Request::kCreate ? createStream : openStream;
        return request == Request::kCreate ? createStorage : openStorage;
    }
};

// A transacted storage keeps its changes apart until it is committed, which a storage in memory does not do.
constexpr FlagRule kFlagRules[] = {
    {STGM_NOSCRATCH, STG_E_INVALIDFLAG, STG_E_INVALIDFLAG, STG_E_INVALIDFLAG, STG_E_INVALIDFLAG},
    {STGM_NOSNAPSHOT, STG_E_INVALIDFLAG, STG_E_INVALIDFLAG, STG_E_INVALIDFLAG, STG_E_INVALIDFLAG},
    {STGM_CONVERT, STG_E_INVALIDFLAG, S_OK, STG_E_INVALIDFLAG, S_OK},
    {STGM_DELETEONRELEASE, STG_E_INVALIDFUNCTION, STG_E_INVALIDFUNCTION, STG_E_INVALIDFLAG, STG_E_INVALIDFUNCTION},
    {STGM_TRANSACTED, STG_E_INVALIDFUNCTION, STG_E_INVALIDFUNCTION, STG_E_UNIMPLEMENTEDFUNCTION,
     STG_E_UNIMPLEMENTEDFUNCTION},
    {STGM_PRIORITY, S_OK, S_OK, STG_E_INVALIDFUNCTION, STG_E_INVALIDFUNCTION},
};

// Every element is opened for one user at a time.
HRESULT CheckSharing(DWORD mode, Kind kind) noexcept {
    const DWORD share = mode & kShareBits;
    if (share == STGM_SHARE_EXCLUSIVE) return S_OK;
    if (share == 0 || share > STGM_SHARE_DENY_NONE) return STG_E_INVALIDFLAG;
    return kind == Kind::kStream ? STG_E_INVALIDFLAG : STG_E_INVALIDFUNCTION;
}

}  // namespace

HRESULT CheckMode(DWORD mode, Kind kind, Request request, DWORD parentMode) noexcept {
    const DWORD access = mode & kAccessBits;
    if (access != STGM_READ && access != STGM_WRITE && access != STGM_READWRITE) return STG_E_INVALIDFLAG;
    if (const HRESULT sharing = CheckSharing(mode, kind); FAILED(sharing)) return sharing;
    for (const FlagRule& rule : kFlagRules) {
        if (const HRESULT answer = rule.For(kind, request); (mode & rule.flag) && answer != S_OK) return answer;
    }
    // An element is given no right that its storage lacks. The platform ranks access as the flags do (read, write,
    // both): an open above the storage's rank is an invalid flag, a creation above it is denied, and so is any read
    // in a storage that may only be written.
    const DWORD parentAccess = parentMode & kAccessBits;
    if (access > parentAccess) return request == Request::kOpen ? STG_E_INVALIDFLAG : STG_E_ACCESSDENIED;
    if (access != STGM_WRITE && parentAccess == STGM_WRITE) return STG_E_ACCESSDENIED;
    return S_OK;
}

Opening::~Opening() {
    // Each parent that this one alone holds goes after it, one at a time.
    for (std::shared_ptr<Opening> parent = std::move(parent_); parent && parent.use_count() == 1;) {
        parent = std::move(parent->parent_);
    }
}

bool Opening::IsLive() const noexcept {
    for (const Opening* opening = this; opening; opening = opening->parent_.get()) {
        if (opening->ended_) return false;
    }
    return true;
}

HRESULT OpenObject::Permit(Use use) const noexcept {
    if (!opening_->IsLive()) return STG_E_REVERTED;
    return use == Use::kChange && IsReadOnly(mode_) ? STG_E_ACCESSDENIED : S_OK;
}

}  // namespace fixtara
