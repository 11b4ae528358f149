// What the objects of a storage in memory share: how long each may be used, and what its mode lets it do.
#pragma once

#include <memory>
#include <utility>

namespace fixtara {

// The life of one open object. It ends when the object is released, when its element is replaced or destroyed, and
// when the object it was opened from ends; from then on the object answers STG_E_REVERTED, as the platform's do.
class Opening {
public:
    explicit Opening(std::shared_ptr<Opening> parent = nullptr) : parent_(std::move(parent)) {}
    Opening(const Opening&) = delete;
    Opening& operator=(const Opening&) = delete;
    ~Opening();

    bool IsLive() const noexcept;
    void End() noexcept { ended_ = true; }

private:
    // Lives and chains of them are walked and let go in a loop: a file may nest storages deeper than a stack goes.
    std::shared_ptr<Opening> parent_;
    bool ended_ = false;
};

enum class Kind { kStream, kStorage };
enum class Request { kCreate, kOpen };

// What the platform answers for the mode of an element that is created or opened in a storage opened in
// `parentMode`: S_OK, or the code by which it refuses. Modes that the platform takes but that ask for more than a
// storage in memory does answer STG_E_UNIMPLEMENTEDFUNCTION.
HRESULT CheckMode(DWORD mode, Kind kind, Request request, DWORD parentMode) noexcept;

// An object handed out by a storage in memory. Every call asks `Permit` first.
class OpenObject {
public:
    OpenObject(const OpenObject&) = delete;
    OpenObject& operator=(const OpenObject&) = delete;

protected:
    enum class Use { kLook, kChange };

    OpenObject(std::shared_ptr<Opening> opening, DWORD mode) : opening_(std::move(opening)), mode_(mode) {}
    ~OpenObject() { opening_->End(); }

    // S_OK; STG_E_REVERTED once the object's life has ended; STG_E_ACCESSDENIED for a change through an object
    // that was opened to read.
    HRESULT Permit(Use use) const noexcept;

    const std::shared_ptr<Opening>& Life() const noexcept { return opening_; }
    DWORD Mode() const noexcept { return mode_; }

private:
    std::shared_ptr<Opening> opening_;
    DWORD mode_;
};

}  // namespace fixtara
