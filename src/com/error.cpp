#include "com/error.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <stdexcept>

namespace fixtara {

void Throw(HRESULT code) { throw ComError{code}; }

void ThrowLastError() {
    const DWORD error = GetLastError();
    Throw(error == ERROR_SUCCESS ? E_FAIL : HRESULT_FROM_WIN32(error));
}

bool IsFailureOfTheMedium(HRESULT result) noexcept {
    constexpr HRESULT kOfTheMedium[] = {
        E_OUTOFMEMORY,
        E_UNEXPECTED,  // among others, what a host's storage that hands out nothing has answered
        E_ACCESSDENIED,
        STG_E_ACCESSDENIED,
        STG_E_INSUFFICIENTMEMORY,
        STG_E_INVALIDHANDLE,
        STG_E_TOOMANYOPENFILES,
        STG_E_WRITEFAULT,
        STG_E_READFAULT,
        STG_E_SHAREVIOLATION,
        STG_E_LOCKVIOLATION,
        STG_E_MEDIUMFULL,
        STG_E_INUSE,
        STG_E_NOTCURRENT,
        STG_E_REVERTED,
        STG_E_CANTSAVE,
        STG_E_DISKISWRITEPROTECTED,
        __HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION),
        __HRESULT_FROM_WIN32(ERROR_LOCK_VIOLATION),
        kNestedTooDeeply,
    };
    return std::ranges::find(kOfTheMedium, result) != std::end(kOfTheMedium);
}

HRESULT CurrentExceptionCode(HRESULT unknown) noexcept {
    try {
        throw;
    } catch (const ComError& error) {
        return error.Code;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const std::length_error&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return unknown;
    }
}

}  // namespace fixtara
