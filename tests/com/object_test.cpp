/*
 * Exercises the common base of the COM objects through Probe, a small class that can be created,
 * asked for interfaces and called by name. Only its ID works, which is enough to follow a value
 * from a script call through Invoke to a field and back. Several tests watch IsModuleLocked, as a
 * living object keeps the module locked, so an object leaked by one test would also upset the
 * checks in another.
 */
#include "com/object.h"

#include <gtest/gtest.h>

#include "com/class_factory.h"
#include "com/dispatch.h"
#include "com/object_safety.h"
#include "com/property.h"
#include "typelib/interfaces.h"

namespace fixtara {
namespace {

// The smallest dual interface of the type library, with just enough behind it to be called.
class Probe final : public Object<Dispatch<IFilterRelationObjDisp>, ObjectSafety> {
public:
    STDMETHODIMP get_ID(long* out) noexcept override { return Get(id_, out); }
    // A negative value is refused, and the getter above answers E_POINTER for a null target.
    STDMETHODIMP put_ID(long value) noexcept override { return Put(id_, value, kNotNegative); }
    STDMETHODIMP ExportXML(IDispatch*, IDispatch*, IDispatch**) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP ImportXML(IDispatch*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP SaveXMLFile(BSTR) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP LoadXMLFile(BSTR) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP get_FilterController(IDispatch**) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP get_index(long*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP put_index(long) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP get_NrRelations(long*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP get_FilterObjID(long, long*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP AddFilterObjID(long) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP RemoveFilterObjID(long) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP get_LeoID(long*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP put_LeoID(long) noexcept override { return E_NOTIMPL; }

private:
    long id_ = 0;
};

TEST(Object, AnswersItsInterfacesAndTheirAncestorsWithOneIdentity) {
    const auto probe = Make<Probe>();
    ComPtr<IObjectSafety> safety;
    ASSERT_EQ(probe->QueryInterface(IID_IObjectSafety, reinterpret_cast<void**>(&safety)), S_OK);
    EXPECT_TRUE(TryAs<IDispatch>(safety.Get()));
    // COM tells objects apart by their IUnknown, so a query through any interface must end at the
    // same pointer.
    EXPECT_EQ(TryAs<IUnknown>(safety.Get()).Get(), probe->Unknown());

    // Starts as something other than null, so that the check below proves the failed query cleared
    // it.
    void* out = &out;
    EXPECT_EQ(probe->QueryInterface(__uuidof(IProduct), &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(probe->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
}

TEST(ClassFactory, RefusesAggregationAndLocksTheModuleOnlyWhileItIsNeeded) {
    IClassFactory& factory = ClassFactory<Probe>::Instance();
    ComPtr<IDispatch> object;
    // Any outer object other than null asks for aggregation; the factory itself is merely at hand.
    EXPECT_EQ(factory.CreateInstance(&factory, IID_PPV_ARGS(&object)), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(factory.CreateInstance(nullptr, IID_IUnknown, nullptr), E_POINTER);
    EXPECT_EQ(factory.CreateInstance(nullptr, IID_IStream, reinterpret_cast<void**>(&object)), E_NOINTERFACE);
    // The refused interface above must not leave a half-made object alive, for that would still
    // hold the module.
    EXPECT_FALSE(IsModuleLocked());

    ASSERT_EQ(factory.CreateInstance(nullptr, IID_PPV_ARGS(&object)), S_OK);
    EXPECT_TRUE(IsModuleLocked());
    // Two things now hold the module, the object and this lock. Releasing the object leaves the
    // lock, and only the second LockServer lets the module go.
    factory.LockServer(TRUE);
    object.Reset();
    EXPECT_TRUE(IsModuleLocked());
    factory.LockServer(FALSE);
    EXPECT_FALSE(IsModuleLocked());
}

TEST(Dispatch, CallsAPropertyByItsName) {
    const auto probe = Make<Probe>();
    // Names are matched without regard to case: the property is spelled ID in the interface.
    Bstr name(L"id");
    BSTR names[] = {name.Get()};
    DISPID id = 0;
    ASSERT_EQ(probe->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);

    // A text on purpose: Invoke has to convert it to the long that put_ID takes.
    Variant argument(L"42");
    // Automation marks the new value of a property put as a named argument with this identifier;
    // hence one argument, of which one is named.
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS one{&argument, &put, 1, 1}, none{};
    Variant result;
    EXPECT_EQ(probe->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &one, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(probe->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(result.lVal, 42);
}

TEST(ObjectSafety, KeepsTheOptionsItSupports) {
    const auto probe = Make<Probe>();
    DWORD supported = 0, enabled = 0;
    // The mask comes before the values. With mask 1 only the lowest bit of 3 is taken over, so 1
    // is enabled in the end although 3 is supported.
    EXPECT_EQ(probe->SetInterfaceSafetyOptions(IID_IDispatch, 1, 3), S_OK);
    // Bit 4 is not supported; the call fails and leaves the options as they were.
    EXPECT_EQ(probe->SetInterfaceSafetyOptions(IID_IDispatch, 4, 4), E_FAIL);
    EXPECT_EQ(probe->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled), S_OK);
    EXPECT_EQ(supported, 3u);
    EXPECT_EQ(enabled, 1u);
    EXPECT_EQ(probe->GetInterfaceSafetyOptions(IID_IStream, &supported, &enabled), E_NOINTERFACE);
}

TEST(BackLink, HoldsNoReferenceAndReadsNullOnceItsTargetIsGone) {
    BackLink<IDispatch> link;
    auto probe = Make<Probe>();
    link.Set(probe.Get());
    // Put refuses null and keeps the target that was set before.
    EXPECT_EQ(link.Put(nullptr), E_INVALIDARG);
    EXPECT_EQ(link.Get(), probe.Get());
    probe.Reset();
    // The module is free although the link still exists, so the link did not keep the object
    // alive.
    EXPECT_FALSE(IsModuleLocked());
    EXPECT_EQ(link.Get(), nullptr);

    BackLink<IUnknown> foreign;
    // A class factory is not built on Object, and the link has to accept such a target too.
    foreign.Set(&ClassFactory<Probe>::Instance());
    EXPECT_NE(foreign.Get(), nullptr);
}

}  // namespace
}  // namespace fixtara
