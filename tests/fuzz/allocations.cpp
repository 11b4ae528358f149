#include "fuzz/allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace fixtara::fuzz {

namespace {

std::atomic<std::size_t> held{0}, peak{0}, limit{SIZE_MAX};
std::atomic<std::uint64_t> requests{0}, refused{0};
std::atomic<bool> refusedOne{false};
void (*excess)(std::size_t) = nullptr;

// Every block carries its size in front, at the strictest alignment that a request may ask for.
constexpr std::size_t kHeader = 64;

void* Allocate(std::size_t size, bool nothrow) {
    const std::uint64_t number = ++requests;
    const std::size_t now = held.load() + size;
    if (size > SIZE_MAX - kHeader || now > limit.load()) {
        if (excess) excess(size);
        if (nothrow) return nullptr;
        throw std::bad_alloc();
    }
    if (number == refused.load()) {
        refusedOne = true;
        if (nothrow) return nullptr;
        throw std::bad_alloc();
    }
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block) {
        if (nothrow) return nullptr;
        throw std::bad_alloc();
    }
    *reinterpret_cast<std::size_t*>(block) = size;
    const std::size_t total = held += size;
    for (std::size_t high = peak.load(); total > high && !peak.compare_exchange_weak(high, total);) {
    }
    return block + kHeader;
}

void Free(void* pointer) noexcept {
    if (!pointer) return;
    auto* block = static_cast<unsigned char*>(pointer) - kHeader;
    held -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}

}  // namespace

AllocationCounts Allocations() noexcept { return {held.load(), peak.load(), requests.load()}; }
void ResetPeak() noexcept { peak = held.load(); }

void RefuseRequest(std::uint64_t n) noexcept {
    refusedOne = false;
    refused = n ? requests.load() + n : 0;
}
bool RefusedOne() noexcept { return refusedOne.load(); }

void LimitHeldBytes(std::size_t bytes, void (*onExcess)(std::size_t)) noexcept {
    excess = onExcess;
    limit = bytes;
}

}  // namespace fixtara::fuzz

using fixtara::fuzz::Allocate;
using fixtara::fuzz::Free;

void* operator new(std::size_t size) { return Allocate(size, false); }
void* operator new[](std::size_t size) { return Allocate(size, false); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, true); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, true); }
// The header keeps blocks aligned as malloc does; the library asks for nothing stricter.
void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    if (static_cast<std::size_t>(alignment) > alignof(std::max_align_t)) std::abort();
    return Allocate(size, false);
}
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void operator delete(void* pointer) noexcept { Free(pointer); }
void operator delete[](void* pointer) noexcept { Free(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { Free(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { Free(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { Free(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { Free(pointer); }
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept { Free(pointer); }
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept { Free(pointer); }
