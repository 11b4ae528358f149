// Inside the library a failure is an exception. Guard is the one place where it becomes an HRESULT again.
#pragma once

#include <type_traits>

#include "com/com_ptr.h"

namespace fixtara {

constexpr HRESULT kFileNotFound = __HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
constexpr HRESULT kBadFormat = __HRESULT_FROM_WIN32(ERROR_BAD_FORMAT);
constexpr HRESULT kInvalidData = __HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
constexpr HRESULT kInvalidIndex = __HRESULT_FROM_WIN32(ERROR_INVALID_INDEX);
constexpr HRESULT kNotFound = __HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
constexpr HRESULT kFileCorrupt = __HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT);
constexpr HRESULT kNestedTooDeeply = __HRESULT_FROM_WIN32(ERROR_STACK_OVERFLOW);

// Plain system codes that hosts know as answers. They lack the failure bit, and must go on lacking it.
constexpr HRESULT kNoEntry = ERROR_NOT_FOUND;
constexpr HRESULT kNoSuchKey = ERROR_INVALID_INDEX;

struct ComError {
    HRESULT Code;
};

[[noreturn]] void Throw(HRESULT code);
[[noreturn]] void ThrowLastError();

inline HRESULT Check(HRESULT result) {
    if (FAILED(result)) Throw(result);
    return result;
}

inline void Require(bool condition, HRESULT otherwise) {
    if (!condition) Throw(otherwise);
}

// Passes on what an allocator of the platform answered, unless it is null.
template <class T>
T* Allocated(T* block) {
    Require(block != nullptr, E_OUTOFMEMORY);
    return block;
}

// Only for a catch block. `unknown` is the answer to an exception that carries no code.
HRESULT CurrentExceptionCode(HRESULT unknown) noexcept;

// Runs `body`, which returns an HRESULT or nothing.
template <class Body>
HRESULT Guard(Body&& body, HRESULT unknown = E_UNEXPECTED) noexcept {
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Body>>) {
            body();
            return S_OK;
        } else {
            return body();
        }
    } catch (...) {
        return CurrentExceptionCode(unknown);
    }
}

// For a step whose failure the caller passes over, such as a damaged child in a file; tells whether it succeeded.
// Running out of memory or of depth says nothing about the step, and is never passed over.
inline bool Tolerate(HRESULT result) {
    if (result == E_OUTOFMEMORY || result == kNestedTooDeeply) Throw(result);
    return SUCCEEDED(result);
}

template <class Body>
bool Attempt(Body&& body) {
    return Tolerate(Guard(body));
}

// Runs every step it is given, whatever became of those before, and remembers the first failure.
class FirstFailure {
public:
    template <class Body>
    void Run(Body&& body) noexcept {
        const HRESULT result = Guard(body);
        if (FAILED(result) && SUCCEEDED(first_)) first_ = result;
    }

    void Report() const { Check(first_); }

private:
    HRESULT first_ = S_OK;
};

}  // namespace fixtara
