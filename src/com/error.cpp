/*
 * Turns failure codes into exceptions and, inside a catch block, the current exception back into a
 * code.
 */
#include "com/error.h"

#include <new>
#include <stdexcept>

namespace fixtara {

void Throw(HRESULT code) { throw ComError{code}; }

void ThrowLastError() {
    const DWORD error = GetLastError();
    // ERROR_SUCCESS would convert to S_OK, and the failure thrown would read as success.
    Throw(error == ERROR_SUCCESS ? E_FAIL : HRESULT_FROM_WIN32(error));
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
