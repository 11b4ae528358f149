#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
        for (UINT i = 0; i < library_->GetTypeInfoCount(); ++i) {
            ComPtr<ITypeInfo> info;
            Check(library_->GetTypeInfo(i, &info));
            if (const auto custom = CustomHalf(info)) calls += CallInterface(object, custom);
        }
        return calls;
    }

private:
    static constexpr long kPastTheEnd = 1000;

    enum class Round { NullPointers, MinusOne, PastTheEnd, Zero };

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

    int CallInterface(IUnknown* object, ITypeInfo* info) {
        TYPEATTR* attributes = nullptr;
        Check(info->GetTypeAttr(&attributes));
        const IID iid = attributes->guid;
        const WORD functions = attributes->cFuncs;
        info->ReleaseTypeAttr(attributes);
        ComPtr<IUnknown> face;
        if (FAILED(object->QueryInterface(iid, reinterpret_cast<void**>(&face)))) return 0;
        int calls = 0;
        for (UINT f = 0; f < functions; ++f) {
            FUNCDESC* function = nullptr;
            Check(info->GetFuncDesc(f, &function));
            for (const Round round : {Round::NullPointers, Round::MinusOne, Round::PastTheEnd, Round::Zero}) {
                calls += Call(face, info, *function, round);
            }
            info->ReleaseFuncDesc(function);
        }
        return calls;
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
                value.dblVal = round == Round::Zero ? 0 : std::numeric_limits<double>::quiet_NaN();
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
        value.lVal = round == Round::MinusOne ? -1 : round == Round::PastTheEnd ? kPastTheEnd : 0;
        if (type.vt == VT_I2 || type.vt == VT_UI2 || type.vt == VT_BOOL) {
            vt = type.vt;
            value.iVal = static_cast<SHORT>(value.lVal);
        }
        return true;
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
        value.lVal = round == Round::MinusOne ? -1 : round == Round::PastTheEnd ? kPastTheEnd : 0;
        return true;
    }

    int Call(IUnknown* face, ITypeInfo* info, const FUNCDESC& function, Round round) {
        std::vector<VARTYPE> types(function.cParams);
        std::vector<VARIANT> values(function.cParams);
        std::vector<VARIANT*> arguments(function.cParams);
        for (SHORT p = 0; p < function.cParams; ++p) {
            VariantInit(&values[p]);
            if (!Argument(info, function.lprgelemdescParam[p].tdesc, round, types[p], values[p])) return 0;
            arguments[p] = &values[p];
        }
        std::ranges::fill(scratch_, 0);
        VARIANT result;
        VariantInit(&result);
        Check(DispCallFunc(face, function.oVft, CC_STDCALL, VT_ERROR, function.cParams, types.data(), arguments.data(),
                           &result));
        return 1;
    }

    ComPtr<ITypeLib> library_;
    std::vector<std::uint64_t> scratch_;
    VARIANT empty_{};
    Bstr emptyText_{L""};
};

TEST(BadCalls, NoMethodOfAnyClassFallsOverNewOrFilled) {
    BadCalls calls;
    const auto product = WholeTree();
    const auto item = ItemOf(product);
    const auto emitter = EmitterOf(product);
    const auto filters = GET(product, FilterController);
    const std::vector<ComPtr<IUnknown>> filled{product,
                                               item,
                                               emitter,
                                               GET(emitter, PhotometricObj),
                                               GET(emitter, LampData, 0),
                                               filters,
                                               GET(filters, FilterObj, 0),
                                               GET(filters, FilterRelationObj, 0)};
    for (const auto& object : filled) EXPECT_GT(calls.CallEverything(object), 100);
    for (const CLSID& classId :
         {__uuidof(Product), __uuidof(DataItem), __uuidof(LightEmittingObj), __uuidof(PhotometricObj),
          __uuidof(LampData), __uuidof(FilterController), __uuidof(FilterObj), __uuidof(FilterRelationObj)}) {
        EXPECT_GT(calls.CallEverything(CreateInstance<IUnknown>(classId)), 100);
    }
}

}  // namespace
}  // namespace fixtara
