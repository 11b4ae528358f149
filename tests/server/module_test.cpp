/*
 * Drives fixtara.dll from outside, as a COM host would, by loading it and calling its exports by
 * name. The fixture holds the library for the length of one test, Call reaches an export, and
 * Registry reads back what registration has written. Some tests also call ObjectMap,
 * RegisterServer and UnregisterServer directly, to hold the class map against the DLL's answers
 * and the keys under HKEY_CLASSES_ROOT. Those keys outlive a test, so the fixture registers the
 * server again after each one.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "com/class_factory.h"
#include "com/module.h"
#include "com/object_safety.h"
#include "com/owners.h"
#include "server/registration.h"
#include "typelib/interfaces.h"

namespace fixtara {
namespace {

using namespace std::string_literals;

const std::wstring kLibraryKey = L"TypeLib\\{C0C249D2-9418-11D2-A1DC-0060086E6D73}";
const std::wstring kMissing = L"(missing)";

// Gives kMissing when the key cannot be opened. A key that opens but lacks the value leaves text
// as it was initialised, so a missing key and a missing value are told apart. A null name reads
// the key's default value.
std::wstring Registry(const std::wstring& path, const wchar_t* name = nullptr) {
    RegistryKey key;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, key.Receive()) != ERROR_SUCCESS) return kMissing;
    wchar_t text[1024] = L"";
    DWORD size = sizeof text;
    RegGetValueW(key.Get(), nullptr, name, RRF_RT_REG_SZ, nullptr, text, &size);
    return text;
}

class Module : public testing::Test {
protected:
    // Some tests take keys out and others expect to find them, so each test leaves the server
    // registered. dll_ is still loaded here, because members are destroyed after TearDown.
    void TearDown() override { EXPECT_EQ(Call("DllRegisterServer"), S_OK); }

    // The signature is built from the argument types as passed, so they must match those of the
    // export. Reference parameters such as REFCLSID are given as addresses, and a null needs a
    // cast to its pointer type.
    template <class... Arguments>
    HRESULT Call(const char* name, Arguments... arguments) {
        const auto function = reinterpret_cast<void (*)()>(GetProcAddress(dll_.Get(), name));
        return reinterpret_cast<HRESULT(WINAPI*)(Arguments...)>(function)(arguments...);
    }

    // GetModuleFileNameW fills the array and returns the length while the arguments are evaluated,
    // before the string copies them.
    std::wstring Path() {
        wchar_t path[1024];
        return {path, GetModuleFileNameW(dll_.Get(), path, std::size(path))};
    }

    Owner<HMODULE, FreeLibrary> dll_{LoadLibraryW(L"fixtara.dll")};
};

TEST_F(Module, KnowsOnlyItsOwnClasses) {
    // Starts out as something other than null, so that the check below proves that the call
    // cleared it.
    void* out = &out;
    EXPECT_EQ(Call("DllGetClassObject", &CLSID_StdFont, &IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(Call("DllGetClassObject", &CLSID_StdFont, &IID_IClassFactory, static_cast<void**>(nullptr)), E_POINTER);
    EXPECT_EQ(Call("DllCanUnloadNow"), S_OK);
}

// Every class of the map is made by one class object, keeps the module loaded while it lives, is safe for scripts,
// tells its class through each of its persistence interfaces, and shows the EULUMDAT view unless it is a lamp.
TEST_F(Module, MakesEachOfItsClassesThroughOneClassObject) {
    for (const ClassEntry& entry : ObjectMap()) {
        SCOPED_TRACE(entry.name);
        const CLSID classId = entry.ClassId();
        ComPtr<IClassFactory> factory, again;
        ASSERT_EQ(Call("DllGetClassObject", &classId, &IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
        ASSERT_EQ(Call("DllGetClassObject", &classId, &IID_IClassFactory, reinterpret_cast<void**>(&again)), S_OK);
        EXPECT_EQ(factory.Get(), again.Get());

        ComPtr<IUnknown> object;
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_PPV_ARGS(&object)), S_OK);
        EXPECT_EQ(Call("DllCanUnloadNow"), S_FALSE);

        DWORD supported = 0, enabled = 0;
        EXPECT_EQ(As<IObjectSafety>(object)->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled), S_OK);
        EXPECT_EQ(supported, DWORD{INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA});

        for (REFIID persist : {IID_IPersist, IID_IPersistStorage, IID_IPersistStreamInit, IID_IPersistFile}) {
            // Each of the four interfaces is IPersist or derives from it, with GetClassID in the
            // same slot, so one pointer type serves them all. A class need not have all four.
            ComPtr<IPersist> view;
            if (FAILED(object->QueryInterface(persist, reinterpret_cast<void**>(&view)))) continue;
            CLSID answer = CLSID_NULL;
            EXPECT_EQ(view->GetClassID(&answer), S_OK);
            EXPECT_EQ(answer, classId);
            EXPECT_EQ(view->GetClassID(nullptr), E_POINTER);
        }

        // Lamp data and the filter catalogue have no EULUMDAT view.
        const std::wstring_view name = entry.name;
        const bool viewed = name != L"LampData" && !name.starts_with(L"Filter");
        EXPECT_EQ(TryAs<IEulumdat>(object) != nullptr, viewed);
        EXPECT_EQ(TryAs<IEulumdatEx>(object) != nullptr, viewed);

        object.Reset();
        // Both factory pointers are still held here, so S_OK also shows that a class object alone
        // does not keep the module loaded.
        EXPECT_EQ(Call("DllCanUnloadNow"), S_OK);
    }
}

// Registration follows the map, and the registry has always shown the last three identifiers in part in small letters.
TEST_F(Module, ListsItsClassesInOrderSpelledAsTheRegistryShowsThem) {
    const std::pair<std::wstring_view, std::wstring_view> kClasses[] = {
        {L"Product", L"{1CB11142-62C6-11D4-A254-0060086E6D73}"},
        {L"DataItem", L"{1CB11144-62C6-11D4-A254-0060086E6D73}"},
        {L"LightEmittingObj", L"{1CB11147-62C6-11D4-A254-0060086E6D73}"},
        {L"PhotometricObj", L"{1CB11149-62C6-11D4-A254-0060086E6D73}"},
        {L"LampData", L"{1CB1114B-62C6-11D4-A254-0060086E6D73}"},
        {L"FilterController", L"{5DEB2215-5031-469f-ADD1-F1AE5D8BB3EA}"},
        {L"FilterObj", L"{996A384B-DE27-43f8-B6A2-BFF7699086E0}"},
        {L"FilterRelationObj", L"{2BDD7C17-AD1B-4cdf-9284-7F81830EB736}"},
    };
    auto next = std::begin(kClasses);
    for (const ClassEntry& entry : ObjectMap()) {
        // The search goes on from the last match, so the map may leave out a known class but may
        // not repeat or reorder one. Product followed by LampData would pass; LampData followed by
        // Product would reach the end.
        next = std::find_if(next, std::end(kClasses), [&](const auto& known) { return known.first == entry.name; });
        ASSERT_NE(next, std::end(kClasses)) << "out of order or unknown: " << testing::PrintToString(entry.name);
        EXPECT_EQ(entry.classIdText, next->second);
        EXPECT_EQ(Registry(L"Trelix20."s + entry.name + L"\\CLSID"), next->second);
        ++next;
    }
}

TEST_F(Module, RegistersItsTypeLibraryAndUnregistersTwice) {
    // The registry writes type library versions in hexadecimal, so 1.a is version 1.10.
    EXPECT_EQ(Registry(kLibraryKey + L"\\1.a"), L"Trelix 2.0 Fixtara Typbibliothek");
    EXPECT_EQ(Call("DllUnregisterServer"), S_OK);
    EXPECT_EQ(Registry(kLibraryKey + L"\\1.a"), kMissing);
    // Nothing is left to remove the second time, and that must still count as success.
    EXPECT_EQ(Call("DllUnregisterServer"), S_OK);
}

TEST_F(Module, SaysThatItRegistersItself) {
    std::vector<char> block(GetFileVersionInfoSizeW(Path().c_str(), nullptr));
    ASSERT_TRUE(GetFileVersionInfoW(Path().c_str(), 0, block.size(), block.data()));
    void* value = nullptr;
    UINT length = 0;
    EXPECT_TRUE(VerQueryValueW(block.data(), L"\\StringFileInfo\\040904B0\\OLESelfRegister", &value, &length));
}

TEST_F(Module, WritesTheKeysOfAClassAndTakesThemOutAgain) {
    struct Plain final : Object<ObjectSafety> {};
    const std::wstring id = L"{1CB11142-62C6-11D4-A254-0060086E6D73}", key = L"CLSID\\" + id;
    const ClassEntry classes[] = {{L"Product", id.c_str(), ClassFactory<Plain>::Instance}};
    const std::pair<std::wstring, std::wstring> expected[] = {
        {L"Trelix20.Product.1", L"Trelix 2.0 Product Class"},
        {L"Trelix20.Product.1\\CLSID", id},
        {L"Trelix20.Product\\CLSID", id},
        {L"Trelix20.Product\\CurVer", L"Trelix20.Product.1"},
        {key + L"\\ProgID", L"Trelix20.Product.1"},
        {key + L"\\VersionIndependentProgID", L"Trelix20.Product"},
        {key + L"\\InprocServer32", ModulePath()},
        {key + L"\\TypeLib", L"{C0C249D2-9418-11D2-A1DC-0060086E6D73}"},
        {key + L"\\Implemented Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}", L""},
        {key + L"\\Implemented Categories\\{7DD95802-9882-11CF-9FA9-00AA006C42C4}", L""},
        {kLibraryKey + L"\\1.5", L"Trelix 2.0 Fixtara 1.5 Typbibliothek"},
        {kLibraryKey + L"\\1.0\\0\\win32", ModulePath()},
        {kLibraryKey + L"\\1.8\\Flags", L"0"},
    };
    // This writes over the real keys of Product, which shares the identifier; TearDown puts them
    // back.
    RegisterServer(classes);
    for (const auto& [path, text] : expected) EXPECT_EQ(Registry(path), text) << path;
    EXPECT_EQ(Registry(key + L"\\InprocServer32", L"ThreadingModel"), L"Apartment");
    UnregisterServer(classes);
    // Expects kMissing, so the keys themselves must be gone and not just their values.
    for (const auto& [path, text] : expected) EXPECT_EQ(Registry(path), kMissing) << path;
}

}  // namespace
}  // namespace fixtara
