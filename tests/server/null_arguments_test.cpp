/*
 * Calls methods with null arguments on the objects that EveryClassFilledAndNew supplies and
 * expects a refusal by E_POINTER or E_INVALIDARG. PlatformCalls lists the calls, and On wraps each
 * one so that it first asks the object for the interface and answers S_FALSE when there is none.
 * The first test runs the whole list against each object and counts the calls that were answered.
 * The second does the same kind of check on the class objects, which it reaches through COM.
 */
#include <gtest/gtest.h>

#include <functional>

#include "com/object.h"
#include "support/products.h"
#include "support/whole_tree.h"

namespace fixtara {
namespace {

// A sink that the advise holder may keep; it hears nothing.
class SilentSink final : public Object<IAdviseSink> {
public:
    // The methods are pure virtual in IAdviseSink, so all of them need a body before Make can
    // create the class.
    STDMETHODIMP_(void) OnDataChange(FORMATETC*, STGMEDIUM*) noexcept override {}
    STDMETHODIMP_(void) OnViewChange(DWORD, LONG) noexcept override {}
    STDMETHODIMP_(void) OnRename(IMoniker*) noexcept override {}
    STDMETHODIMP_(void) OnSave() noexcept override {}
    STDMETHODIMP_(void) OnClose() noexcept override {}
};

// One method of an interface that the type library does not describe, called with one argument null.
struct NullCall {
    // Names the method and the argument that is null; printed when the check fails.
    const char* name;
    std::function<HRESULT(IUnknown* object)> call;  // nothing to call: S_FALSE
};

// Turns a call on one interface into a call on any object. The interface must be named, as in
// On<IPersist>, since it cannot be deduced from a lambda. The inner lambda captures by copy
// because name and call are parameters that end with this function, while the result is run later.
// face holds the interface for the length of the call.
template <class I>
NullCall On(const char* name, std::function<HRESULT(I&)> call) {
    return {name, [=](IUnknown* object) {
                const auto face = TryAs<I>(object);
                return face ? call(*face) : S_FALSE;
            }};
}

std::vector<NullCall> PlatformCalls() {
    // The lambdas run after this function has returned, and they use these variables without
    // capturing them; both work because the variables are static. The format stays zeroed unless a
    // call writes to it, so GetData with a null medium has to refuse the null before it judges the
    // format: an answer such as DV_E_FORMATETC would fail the test.
    static FORMATETC format{};
    static STGMEDIUM medium{};
    static DWORD number = 0;
    static DISPID id = 0;
    // GetIDsOfNames takes its names through pointers to non-const text, hence the cast; the text
    // itself is a literal and must not be written to.
    static LPOLESTR name = const_cast<LPOLESTR>(L"Name");
    static const auto sink = Make<SilentSink>();
    // Beside the null under test, most calls pass usable pointers, so that the refusal can be put
    // down to that one argument. DAdvise, for instance, is tried with the format, the sink and the
    // connection null in turn.
    return {
        On<IUnknown>("QueryInterface out", [](auto& o) { return o.QueryInterface(IID_IUnknown, nullptr); }),
        On<IPersist>("GetClassID out", [](auto& o) { return o.GetClassID(nullptr); }),
        On<IPersistStorage>("InitNew storage", [](auto& o) { return o.InitNew(nullptr); }),
        On<IPersistStorage>("Load storage", [](auto& o) { return o.Load(nullptr); }),
        On<IPersistStorage>("Save storage", [](auto& o) { return o.Save(nullptr, FALSE); }),
        On<IPersistStreamInit>("Load stream", [](auto& o) { return o.Load(nullptr); }),
        On<IPersistStreamInit>("Save stream", [](auto& o) { return o.Save(nullptr, FALSE); }),
        On<IPersistStream>("Load stream", [](auto& o) { return o.Load(nullptr); }),
        On<IPersistStream>("Save stream", [](auto& o) { return o.Save(nullptr, FALSE); }),
        On<IPersistFile>("Load path", [](auto& o) { return o.Load(nullptr, STGM_READ); }),
        On<IPersistFile>("GetCurFile out", [](auto& o) { return o.GetCurFile(nullptr); }),
        On<IDataObject>("GetData format", [](auto& o) { return o.GetData(nullptr, &medium); }),
        On<IDataObject>("GetData medium", [](auto& o) { return o.GetData(&format, nullptr); }),
        On<IDataObject>("GetDataHere format", [](auto& o) { return o.GetDataHere(nullptr, &medium); }),
        On<IDataObject>("GetDataHere medium", [](auto& o) { return o.GetDataHere(&format, nullptr); }),
        On<IDataObject>("QueryGetData format", [](auto& o) { return o.QueryGetData(nullptr); }),
        On<IDataObject>("GetCanonicalFormatEtc in", [](auto& o) { return o.GetCanonicalFormatEtc(nullptr, &format); }),
        On<IDataObject>("GetCanonicalFormatEtc out", [](auto& o) { return o.GetCanonicalFormatEtc(&format, nullptr); }),
        On<IDataObject>("SetData format", [](auto& o) { return o.SetData(nullptr, &medium, FALSE); }),
        On<IDataObject>("SetData medium", [](auto& o) { return o.SetData(&format, nullptr, FALSE); }),
        On<IDataObject>("EnumFormatEtc out", [](auto& o) { return o.EnumFormatEtc(DATADIR_GET, nullptr); }),
        On<IDataObject>("DAdvise format and sink", [](auto& o) { return o.DAdvise(nullptr, 0, nullptr, &number); }),
        On<IDataObject>("DAdvise format", [](auto& o) { return o.DAdvise(nullptr, 0, sink.Get(), &number); }),
        On<IDataObject>("DAdvise sink", [](auto& o) { return o.DAdvise(&format, 0, nullptr, &number); }),
        On<IDataObject>("DAdvise connection", [](auto& o) { return o.DAdvise(&format, 0, sink.Get(), nullptr); }),
        On<IDataObject>("EnumDAdvise out", [](auto& o) { return o.EnumDAdvise(nullptr); }),
        On<IDataObject>("IEnumFORMATETC",
                        [](auto& o) {
                            ComPtr<IEnumFORMATETC> formats;
                            Check(o.EnumFormatEtc(DATADIR_GET, &formats));
                            // All three calls are made before the loop looks at the first answer.
                            // By the rules of COM enumerators the count fetched may be null only
                            // when one element is asked for, so Next(2, ...) must be refused. It
                            // must also be refused before anything is written, as format has room
                            // for one element and not two.
                            for (const HRESULT answer : {formats->Next(1, nullptr, nullptr),
                                                         formats->Next(2, &format, nullptr), formats->Clone(nullptr)}) {
                                // Hands the first unexpected answer to the test, which then
                                // reports it. If all three refuse, the single E_POINTER below
                                // stands for them.
                                if (answer != E_POINTER && answer != E_INVALIDARG) return answer;
                            }
                            return E_POINTER;
                        }),
        On<IObjectSafety>("GetInterfaceSafetyOptions supported",
                          [](auto& o) { return o.GetInterfaceSafetyOptions(IID_IDispatch, nullptr, &number); }),
        On<IObjectSafety>("GetInterfaceSafetyOptions enabled",
                          [](auto& o) { return o.GetInterfaceSafetyOptions(IID_IDispatch, &number, nullptr); }),
        On<IDispatch>("GetTypeInfoCount out", [](auto& o) { return o.GetTypeInfoCount(nullptr); }),
        On<IDispatch>("GetTypeInfo out", [](auto& o) { return o.GetTypeInfo(0, 0, nullptr); }),
        On<IDispatch>("GetIDsOfNames names", [](auto& o) { return o.GetIDsOfNames(IID_NULL, nullptr, 1, 0, &id); }),
        On<IDispatch>("GetIDsOfNames ids", [](auto& o) { return o.GetIDsOfNames(IID_NULL, &name, 1, 0, nullptr); }),
        On<IDispatch>(
            "Invoke parameters",
            [](auto& o) { return o.Invoke(1, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr); }),
        On<IEulumdatEx>("GetSymmetry out", [](auto& o) { return o.GetSymmetry(nullptr); }),
        On<ILampDataInternal>("get_SpectrumName out", [](auto& o) { return o.get_SpectrumName(nullptr); }),
        On<IDataItemInternal>("SaveModel3DDescr storage", [](auto& o) { return o.SaveModel3DDescr(nullptr); }),
        On<IDataItemInternal>("ReplaceModel3DDescr storage", [](auto& o) { return o.ReplaceModel3DDescr(nullptr); }),
        On<IDataItemInternal>("HasDataItemDescr out", [](auto& o) { return o.HasDataItemDescr(nullptr); }),
        On<IFXDInit>("get_CreatorFlag out", [](auto& o) { return o.get_CreatorFlag(nullptr); }),
        On<IFXDInit>("get_Checksum out", [](auto& o) { return o.get_Checksum(nullptr); }),
        On<IFXDInit>("UpdateChecksum out", [](auto& o) { return o.UpdateChecksum(nullptr); }),
        On<IFXDInit>("VerifyChecksum out", [](auto& o) { return o.VerifyChecksum(nullptr); }),
        On<IProductInternal>("AddPictureFromStream stream", [](auto& o) { return o.AddPictureFromStream(nullptr); }),
        On<IProductInternal>("AddUserPictureFromStream stream",
                             [](auto& o) { return o.AddUserPictureFromStream(nullptr); }),
        On<IProductInternal>("SaveModel3DToStorage storage", [](auto& o) { return o.SaveModel3DToStorage(nullptr); }),
        On<IProductInternal>("LoadModel3DFromStorage storage",
                             [](auto& o) { return o.LoadModel3DFromStorage(nullptr); }),
    };
}

// The interfaces of the platform and our own that the type library leaves out, on each class new and filled.
TEST(NullArguments, EveryInterfaceOutsideTheTypeLibraryRefusesThem) {
    // Guards against a test that passes because no interface was found and each call was skipped.
    // The list has 47 calls, so four objects could add up to 188 at most, and at least five must
    // take part to get past 200.
    int calls = 0;
    for (const auto& object : EveryClassFilledAndNew()) {
        for (const auto& [name, call] : PlatformCalls()) {
            const HRESULT answer = call(object);
            if (answer == S_FALSE) continue;
            ++calls;
            // Objects that already hold data get the same calls, so Load and InitNew must look at
            // the argument before they complain about the object's state.
            EXPECT_TRUE(answer == E_POINTER || answer == E_INVALIDARG) << name << ": " << std::hex << answer;
        }
    }
    EXPECT_GT(calls, 200);
}

// What a host has before it has an object.
TEST(NullArguments, TheClassObjectsRefuseThem) {
    for (const auto& object : EveryClassFilledAndNew()) {
        CLSID classId{};
        Check(As<IPersist>(object)->GetClassID(&classId));
        ComPtr<IClassFactory> factory;
        // Goes through COM's own lookup and not through the DLL's export, so the classes must be
        // known to COM when this runs.
        Check(CoGetClassObject(classId, CLSCTX_INPROC_SERVER, nullptr, IID_PPV_ARGS(&factory)));
        // Stricter than the test above: E_INVALIDARG will not do here.
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, nullptr), E_POINTER);
        EXPECT_EQ(factory->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    }
}

}  // namespace
}  // namespace fixtara
