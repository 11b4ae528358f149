// One owner for each kind of thing that the platform hands out. Nothing is freed anywhere else.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "com/error.h"

namespace fixtara {

using Bytes = std::span<const std::uint8_t>;

template <class T>
Bytes AsBytes(std::span<T> values) {
    return {reinterpret_cast<const std::uint8_t*>(values.data()), values.size_bytes()};
}

// Owns a handle or pointer, and gives it to `Free` in the end.
template <class Handle, auto Free>
class Owner {
public:
    Owner() = default;
    explicit Owner(Handle handle) noexcept : handle_(handle) {}
    Owner(Owner&& other) noexcept : handle_(other.Detach()) {}
    Owner& operator=(Owner&& other) noexcept {
        Reset(other.Detach());
        return *this;
    }
    ~Owner() { Reset(); }

    explicit operator bool() const noexcept { return handle_ != Handle{}; }
    Handle Get() const noexcept { return handle_; }
    [[nodiscard]] Handle Detach() noexcept { return std::exchange(handle_, Handle{}); }

    // The address for an out-parameter.
    Handle* Receive() noexcept {
        Reset();
        return &handle_;
    }

    void Reset(Handle handle = Handle{}) noexcept {
        if (const Handle old = std::exchange(handle_, handle)) Free(old);
    }

private:
    Handle handle_{};
};

// A caller's text. Null is the empty text, and a text ends at its first NUL, so a plain literal will do as well.
inline std::wstring_view View(const wchar_t* text) noexcept { return text ? text : L""; }
inline bool IsEmpty(const wchar_t* text) noexcept { return !text || !*text; }

class Bstr : public Owner<BSTR, SysFreeString> {
public:
    Bstr() = default;
    explicit Bstr(std::wstring_view text)
        : Owner(Allocated(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())))) {}

    std::wstring_view View() const noexcept { return {Get() ? Get() : L"", SysStringLen(Get())}; }
};

// A new BSTR for the caller; never null.
[[nodiscard]] inline BSTR WStringToBSTR(std::wstring_view text) { return Bstr(text).Detach(); }

template <class T>
using TaskMem = Owner<T*, CoTaskMemFree>;

template <class T>
TaskMem<T> CopyToTaskMem(std::span<const T> values) {
    TaskMem<T> block(static_cast<T*>(Allocated(CoTaskMemAlloc(values.size_bytes()))));
    std::ranges::copy(values, block.Get());
    return block;
}

using SafeArray = Owner<SAFEARRAY*, SafeArrayDestroy>;
using GlobalBlock = Owner<HGLOBAL, GlobalFree>;
using FileHandle = Owner<HANDLE, CloseHandle>;
using RegistryKey = Owner<HKEY, RegCloseKey>;

// The bytes of a memory block, which stays locked for as long as this lives.
class LockedBytes {
public:
    explicit LockedBytes(HGLOBAL block) {
        const std::size_t size = block ? GlobalSize(block) : 0;
        if (size == 0) return;
        bytes_ = {static_cast<std::uint8_t*>(Allocated(GlobalLock(block))), size};
        lock_.Reset(block);
    }

    std::span<std::uint8_t> Get() const noexcept { return bytes_; }

private:
    std::span<std::uint8_t> bytes_;
    Owner<HGLOBAL, GlobalUnlock> lock_;
};

// A VARIANT that owns its content. It can be passed wherever one is read or filled.
class Variant : public VARIANT {
public:
    Variant() noexcept : VARIANT{} {}
    explicit Variant(long value) noexcept : Variant(VT_I4) { lVal = value; }
    explicit Variant(double value) noexcept : Variant(VT_R8) { dblVal = value; }
    explicit Variant(std::wstring_view text) : Variant(VT_BSTR) { bstrVal = WStringToBSTR(text); }
    explicit Variant(IUnknown* object) noexcept : Variant(VT_UNKNOWN) { punkVal = ComPtr<IUnknown>(object).Detach(); }
    Variant(SafeArray array, VARTYPE elementType) noexcept : Variant(VARENUM(VT_ARRAY | elementType)) {
        parray = array.Detach();
    }
    Variant(Variant&& other) noexcept : VARIANT(other.Detach()) {}
    Variant& operator=(Variant&& other) noexcept {
        VariantClear(this);
        static_cast<VARIANT&>(*this) = other.Detach();
        return *this;
    }
    ~Variant() { VariantClear(this); }

    [[nodiscard]] VARIANT Detach() noexcept { return std::exchange(static_cast<VARIANT&>(*this), VARIANT{}); }

    // Converts the same way on every machine, whatever its regional settings.
    static Variant Converted(const VARIANT& source, VARTYPE type) {
        Variant result;
        Check(VariantChangeTypeEx(&result, const_cast<VARIANT*>(&source), LOCALE_INVARIANT, 0, type));
        return result;
    }

private:
    explicit Variant(VARENUM type) noexcept : VARIANT{} { vt = type; }
};

}  // namespace fixtara
