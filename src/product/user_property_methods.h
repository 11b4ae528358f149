// The user properties of a product or a data item.
#pragma once

#include <optional>

#include "foundation/text/user_properties.h"

namespace fixtara {

// What a script's GetUserProperty answers when it found another language, or nothing.
enum class LookupCode { PassedOn, Dropped };

// Adds the three user property methods to a Base that supplies the rest of the dispatch interface.
// Early-bound callers reach the container directly and get its result unchanged; lookupCode
// matters only for the script calls that Invoke handles itself.
template <LookupCode lookupCode, class Base>
class UserPropertyMethods : public Base {
public:
    STDMETHODIMP AddUserProperty(BSTR name, short language, BSTR displayName, BSTR value) noexcept override {
        return userProperties_.AddUserProperty(name, language, displayName, value);
    }
    STDMETHODIMP RemoveUserProperty(BSTR name, short language) noexcept override {
        return userProperties_.RemoveUserProperty(name, language);
    }
    STDMETHODIMP GetUserProperty(BSTR name, short language, BSTR* displayName, BSTR* value) noexcept override {
        return userProperties_.GetUserProperty(name, language, displayName, value);
    }

    // A script's variables are VARIANTs, which the type library would not fill with the two texts.
    STDMETHODIMP Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                        EXCEPINFO* exception, UINT* badArgument) noexcept override {
        // The arguments are tested first, so the lookup by name runs only for calls of the right
        // form. Everything else goes to Base, including GetUserProperty with other argument types.
        if (EndsWithTwoVariables(parameters) && IsGetUserProperty(member))
            return InvokeGetUserProperty(parameters->rgvarg);
        return Base::Invoke(member, iid, locale, flags, parameters, result, exception, badArgument);
    }

protected:
    using Base::Base;

    CUserPropertyContainer userProperties_;

private:
    // The arguments of a call lie in reverse order.
    enum Argument { kValue, kDisplayName, kLanguage, kName, kArgumentCount };

    // In GetUserProperty(name, language, displayName, value) the value is rgvarg[0] and the name
    // rgvarg[3]. The count must be exactly four before an index is used.
    static bool EndsWithTwoVariables(const DISPPARAMS* call) noexcept {
        const auto isVariable = [](const VARIANT& argument) {
            return argument.vt == (VT_BYREF | VT_VARIANT) && argument.pvarVal;
        };
        return call && call->cArgs == kArgumentCount && call->rgvarg && isVariable(call->rgvarg[kValue]) &&
               isVariable(call->rgvarg[kDisplayName]);
    }

    bool IsGetUserProperty(DISPID member) noexcept {
        // GetIDsOfNames takes a pointer to writable text, hence the array. Asking by name saves
        // repeating the number from the type library here.
        wchar_t text[] = L"GetUserProperty";
        LPOLESTR name = text;
        DISPID id = DISPID_UNKNOWN;
        return SUCCEEDED(this->GetIDsOfNames(IID_NULL, &name, 1, 0, &id)) && id == member;
    }

    HRESULT InvokeGetUserProperty(const VARIANT* arguments) noexcept {
        return Guard([&] {
            Variant name, language;
            // An argument that does not convert leaves its Variant empty, and the lookup still
            // takes place.
            Attempt([&] { name = Variant::Converted(arguments[kName], VT_BSTR); });
            Attempt([&] { language = Variant::Converted(arguments[kLanguage], VT_I2); });
            Bstr displayName, value;
            // A failure leaves through Check before either variable of the script is touched. A
            // success code other than S_OK comes through in found.
            const HRESULT found =
                Check(GetUserProperty(name.bstrVal, language.iVal, displayName.Receive(), value.Receive()));
            Check(ReplaceVariant(arguments[kDisplayName].pvarVal, [&] { return Variant(displayName.View()); }));
            Check(ReplaceVariant(arguments[kValue].pvarVal, [&] { return Variant(value.View()); }));
            // With S_FALSE from the container, PassedOn answers S_FALSE and Dropped answers S_OK;
            // the two variables have been filled either way.
            return lookupCode == LookupCode::PassedOn ? found : S_OK;
        });
    }
};

}  // namespace fixtara
