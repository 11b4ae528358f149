// The platform's headers, in the order they need.
#pragma once

#include <windows.h>

#include <msxml2.h>
#include <objsafe.h>
#include <ocidl.h>
#include <ole2.h>
#include <olectl.h>
#include <shlwapi.h>
namespace fixtara {

template <class I>
REFIID IidOf() noexcept {
    return __uuidof(I);
}

// The toolchain has no __uuidof for these.
template <>
inline REFIID IidOf<IObjectSafety>() noexcept {
    return IID_IObjectSafety;
}
template <>
inline REFIID IidOf<IXMLDOMDocument>() noexcept {
    return IID_IXMLDOMDocument;
}
template <>
inline REFIID IidOf<IXMLDOMElement>() noexcept {
    return IID_IXMLDOMElement;
}
template <>
inline REFIID IidOf<IXMLDOMNode>() noexcept {
    return IID_IXMLDOMNode;
}

}  // namespace fixtara
