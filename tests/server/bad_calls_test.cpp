#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "foundation/text/numbers.h"
#include "support/luminaires.h"
#include "support/products.h"
#include "support/whole_tree.h"

namespace fixtara {
namespace {

constexpr GUID kLibrary{0xC0C249D2, 0x9418, 0x11D2, {0xA1, 0xDC, 0x00, 0x60, 0x08, 0x6E, 0x6D, 0x73}};

// Every method of every interface that an object answers, called through its slot with arguments that a careless
// host might pass. Whatever each call answers, none may bring the host down.
class BadCalls {
public:
    BadCalls() {
        Check(LoadRegTypeLib(kLibrary, 1, 10, 0, &library_));
        // Room for as many of the largest record as a round may count, so that no call reads past what it was given.
        scratch_.assign(kPastTheEnd * sizeof(_SPECTRUM) / sizeof(std::uint64_t), 0);
    }

    // Answers the number of calls made.
    int CallEverything(IUnknown* object) {
        int calls = 0;
        ForEachInterface(object, [&](IUnknown* face, ITypeInfo* info, const FUNCDESC& function) {
            for (const Round round : {Round::NullPointers, Round::MinusOne, Round::PastTheEnd, Round::Zero}) {
                calls += Call(face, info, function, round) ? 1 : 0;
            }
        });
        return calls;
    }

    // Each method called once for each pointer that it takes, with that one null and every other argument in order.
    // Answers the calls that answered anything but E_POINTER or E_INVALIDARG, by interface, method and argument. A
    // method that is not there needs nothing, and a setter of an object that its owner may lack takes null for none.
    std::vector<std::wstring> CallWithEachPointerNull(IUnknown* object) {
        std::vector<std::wstring> wrong;
        ForEachInterface(object, [&](IUnknown* face, ITypeInfo* info, const FUNCDESC& function) {
            for (SHORT p = 0; p < function.cParams; ++p) {
                if (!IsPointer(info, function.lprgelemdescParam[p].tdesc)) continue;
                const auto answer = Call(face, info, function, Round::One, p);
                if (!answer || IsRefusal(*answer)) continue;
                const std::wstring name = NameOf(info, function, p, *answer);
                if (!IsSetterOfAnOptionalObject(name)) wrong.push_back(name);
            }
        });
        return wrong;
    }

private:
    static constexpr long kPastTheEnd = 1000;

    enum class Round { NullPointers, MinusOne, PastTheEnd, Zero, One };

    // A dual interface is called through its custom half.
    static ComPtr<ITypeInfo> CustomHalf(ITypeInfo* info) {
        TYPEATTR* attributes = nullptr;
        Check(info->GetTypeAttr(&attributes));
        const TYPEKIND kind = attributes->typekind;
        const bool dual = attributes->wTypeFlags & TYPEFLAG_FDUAL;
        info->ReleaseTypeAttr(attributes);
        if (kind == TKIND_INTERFACE) return info;
        if (kind != TKIND_DISPATCH || !dual) return nullptr;
        HREFTYPE half = 0;
        ComPtr<ITypeInfo> custom;
        Check(info->GetRefTypeOfImplType(-1, &half));
        Check(info->GetRefTypeInfo(half, &custom));
        return custom;
    }

    template <class Visit>
    void ForEachInterface(IUnknown* object, Visit&& visit) {
        for (UINT i = 0; i < library_->GetTypeInfoCount(); ++i) {
            ComPtr<ITypeInfo> info;
            Check(library_->GetTypeInfo(i, &info));
            if (const auto custom = CustomHalf(info)) ForEachMethod(object, custom, visit);
        }
    }

    template <class Visit>
    static void ForEachMethod(IUnknown* object, ITypeInfo* info, Visit& visit) {
        TYPEATTR* attributes = nullptr;
        Check(info->GetTypeAttr(&attributes));
        const IID iid = attributes->guid;
        const WORD functions = attributes->cFuncs;
        info->ReleaseTypeAttr(attributes);
        ComPtr<IUnknown> face;
        if (FAILED(object->QueryInterface(iid, reinterpret_cast<void**>(&face)))) return;
        for (UINT f = 0; f < functions; ++f) {
            FUNCDESC* function = nullptr;
            Check(info->GetFuncDesc(f, &function));
            visit(face.Get(), info, *function);
            info->ReleaseFuncDesc(function);
        }
    }

    // What a method needs an object or a structure for; a null text is an empty one.
    static bool IsPointer(ITypeInfo* info, const TYPEDESC& type) {
        if (type.vt == VT_PTR || type.vt == VT_UNKNOWN || type.vt == VT_DISPATCH || type.vt == VT_CARRAY) return true;
        if (type.vt != VT_USERDEFINED) return false;
        ComPtr<ITypeInfo> target;
        Check(info->GetRefTypeInfo(type.hreftype, &target));
        TYPEATTR* attributes = nullptr;
        Check(target->GetTypeAttr(&attributes));
        const TYPEKIND kind = attributes->typekind;
        const TYPEDESC alias = attributes->tdescAlias;
        target->ReleaseTypeAttr(attributes);
        return kind == TKIND_ALIAS && IsPointer(target, alias);
    }

    static bool IsRefusal(HRESULT answer) noexcept {
        return answer == E_POINTER || answer == E_INVALIDARG || answer == E_NOTIMPL;
    }

    static bool IsSetterOfAnOptionalObject(const std::wstring& name) {
        return std::ranges::any_of(
            std::initializer_list<const wchar_t*>{L"::put_FilterController ", L"::put_PhotometricObj ",
                                                  L"::put_LampData "},
            [&](const wchar_t* setter) { return name.find(setter) != name.npos && name.ends_with(L": 00000000"); });
    }

    static std::wstring NameOf(ITypeInfo* info, const FUNCDESC& function, SHORT parameter, HRESULT answer) {
        Bstr face, method;
        info->GetDocumentation(MEMBERID_NIL, face.Receive(), nullptr, nullptr, nullptr);
        info->GetDocumentation(function.memid, method.Receive(), nullptr, nullptr, nullptr);
        const wchar_t* kind = function.invkind == INVOKE_PROPERTYGET ? L"get_"
                              : function.invkind == INVOKE_FUNC      ? L""
                                                                     : L"put_";
        return std::wstring(face.View()) + L"::" + kind + std::wstring(method.View()) + L" argument " +
               std::to_wstring(parameter) + L": " + FormatHex(static_cast<unsigned long>(answer), Letters::Upper);
    }

    // The value of one argument in one round; a pointer points into the zeroed scratch block.
    bool Argument(ITypeInfo* info, const TYPEDESC& type, Round round, VARTYPE& vt, VARIANT& value) {
        const auto pointer = [&] {
            vt = VT_BYREF | VT_UI1;
            value.byref = round == Round::NullPointers ? nullptr : scratch_.data();
        };
        switch (type.vt) {
            case VT_PTR:
            case VT_CARRAY:
            case VT_BSTR:
            case VT_UNKNOWN:
            case VT_DISPATCH:
                if (type.vt == VT_PTR && type.lptdesc->vt == VT_VARIANT && round != Round::NullPointers) {
                    vt = VT_BYREF | VT_UI1;
                    value.byref = &empty_;
                    VariantInit(&empty_);
                    return true;
                }
                if (type.vt == VT_BSTR) {
                    vt = VT_BSTR;
                    value.bstrVal = round == Round::NullPointers ? nullptr : emptyText_.Get();
                    return true;
                }
                if (type.vt == VT_UNKNOWN || type.vt == VT_DISPATCH || IsObject(info, type)) {
                    vt = type.vt;
                    value.punkVal = nullptr;
                    return true;
                }
                pointer();
                return true;
            case VT_R8:
            case VT_R4:
                vt = VT_R8;
                value.dblVal =
                    round == Round::Zero || round == Round::One ? 0 : std::numeric_limits<double>::quiet_NaN();
                if (type.vt == VT_R4) {
                    vt = VT_R4;
                    value.fltVal = static_cast<float>(value.dblVal);
                }
                return true;
            case VT_USERDEFINED: return UserDefined(info, type.hreftype, round, vt, value);
            case VT_VARIANT:
                vt = VT_VARIANT;  // empty, passed by value
                return true;
            default: break;
        }
        vt = VT_I4;
        value.lVal = NumberIn(round);
        if (type.vt == VT_I2 || type.vt == VT_UI2 || type.vt == VT_BOOL) {
            vt = type.vt;
            value.iVal = static_cast<SHORT>(value.lVal);
        }
        return true;
    }

    static long NumberIn(Round round) noexcept {
        switch (round) {
            case Round::MinusOne: return -1;
            case Round::PastTheEnd: return kPastTheEnd;
            case Round::One: return 1;
            default: return 0;
        }
    }

    // An object that is passed in: there is none but null, since a made-up one would be the caller's own crash.
    static bool IsObject(ITypeInfo* info, const TYPEDESC& type) {
        if (type.vt != VT_PTR || type.lptdesc->vt != VT_USERDEFINED) return false;
        ComPtr<ITypeInfo> target;
        Check(info->GetRefTypeInfo(type.lptdesc->hreftype, &target));
        TYPEATTR* attributes = nullptr;
        Check(target->GetTypeAttr(&attributes));
        const TYPEKIND kind = attributes->typekind;
        target->ReleaseTypeAttr(attributes);
        return kind == TKIND_INTERFACE || kind == TKIND_DISPATCH || kind == TKIND_COCLASS;
    }

    // An enumeration is a number; an interface a pointer; a record by value is passed as the platform passes it.
    bool UserDefined(ITypeInfo* info, HREFTYPE reference, Round round, VARTYPE& vt, VARIANT& value) {
        ComPtr<ITypeInfo> target;
        Check(info->GetRefTypeInfo(reference, &target));
        TYPEATTR* attributes = nullptr;
        Check(target->GetTypeAttr(&attributes));
        const TYPEKIND kind = attributes->typekind;
        const TYPEDESC alias = attributes->tdescAlias;
        target->ReleaseTypeAttr(attributes);
        if (kind == TKIND_ALIAS) return Argument(target, alias, round, vt, value);
        if (kind == TKIND_RECORD) {
            // The 64-bit convention hands a record of this size over by the address of a copy.
            if (sizeof(void*) == 4) return false;
            vt = VT_BYREF | VT_UI1;
            value.byref = scratch_.data();
            return true;
        }
        if (kind != TKIND_ENUM) {
            vt = VT_UNKNOWN;
            value.punkVal = nullptr;
            return true;
        }
        vt = VT_I4;
        value.lVal = NumberIn(round);
        return true;
    }

    // With `nulled`, that argument is null and the others are as `round` has them. Answers nothing when the call
    // cannot be made.
    std::optional<HRESULT> Call(IUnknown* face, ITypeInfo* info, const FUNCDESC& function, Round round,
                                SHORT nulled = -1) {
        std::vector<VARTYPE> types(function.cParams);
        std::vector<VARIANT> values(function.cParams);
        std::vector<VARIANT*> arguments(function.cParams);
        for (SHORT p = 0; p < function.cParams; ++p) {
            VariantInit(&values[p]);
            const Round own = p == nulled ? Round::NullPointers : round;
            if (!Argument(info, function.lprgelemdescParam[p].tdesc, own, types[p], values[p])) return std::nullopt;
            arguments[p] = &values[p];
        }
        std::ranges::fill(scratch_, 0);
        VARIANT result;
        VariantInit(&result);
        Check(DispCallFunc(face, function.oVft, CC_STDCALL, VT_ERROR, function.cParams, types.data(), arguments.data(),
                           &result));
        return result.scode;
    }

    ComPtr<ITypeLib> library_;
    std::vector<std::uint64_t> scratch_;
    VARIANT empty_{};
    Bstr emptyText_{L""};
};

TEST(BadCalls, NoMethodOfAnyClassFallsOverNewOrFilled) {
    BadCalls calls;
    for (const auto& object : EveryClassFilledAndNew()) EXPECT_GT(calls.CallEverything(object), 100);
}

// Each argument that a method needs an object or a structure for, null in turn, on each class new and filled.
TEST(BadCalls, EveryMethodRefusesANullPointerThatItNeeds) {
    BadCalls calls;
    for (const auto& object : EveryClassFilledAndNew()) {
        for (const auto& wrong : calls.CallWithEachPointerNull(object)) {
            ADD_FAILURE() << std::string(wrong.begin(), wrong.end());
        }
    }
}

}  // namespace
}  // namespace fixtara
