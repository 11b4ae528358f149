/*
 * Describes the registry entries of the classes as trees of keys and values, then writes or
 * deletes those trees. TreesOf builds the same list for both directions, so a key added there is
 * also taken out again. The type library is registered and unregistered through the system's own
 * functions, after the classes. Failures travel as exceptions from Check, and what was written
 * before one stays.
 */
#include "server/registration.h"

#include <string>
#include <vector>

#include "com/module.h"
#include "com/owners.h"
#include "com/type_library.h"

namespace fixtara {
namespace {

using namespace std::string_literals;

constexpr wchar_t kLibraryId[] = L"{C0C249D2-9418-11D2-A1DC-0060086E6D73}";
constexpr wchar_t kSafeForScripting[] = L"{7DD95801-9882-11CF-9FA9-00AA006C42C4}";
constexpr wchar_t kSafeForInitialising[] = L"{7DD95802-9882-11CF-9FA9-00AA006C42C4}";

// A host that was built against one of these finds the present library under its old number.
constexpr const wchar_t* kOlderLibraryVersions[] = {L"1.0", L"1.5", L"1.6", L"1.7", L"1.8"};

struct Value {
    std::wstring subKey;
    std::wstring text;  // Empty for a key without a value.
    // Null stands for the default value of the key.
    const wchar_t* name = nullptr;
};

// A key under HKEY_CLASSES_ROOT that is ours with all that lies below it.
struct Tree {
    std::wstring key;
    std::vector<Value> values;
    // Write clears such a key first, so no stale subkey survives; in the others it only adds and
    // overwrites. Remove deletes either kind whole.
    bool replacedWhole = false;
};

std::vector<Tree> TreesOf(const ClassEntry& entry) {
    const std::wstring progId = L"Trelix20."s + entry.name;
    const std::wstring versionedProgId = progId + L".1";
    const std::wstring description = L"Trelix 2.0 "s + entry.name + L" Class";
    const std::wstring module = ModulePath();

    std::vector<Tree> trees = {
        {versionedProgId, {{L"", description}, {L"CLSID", entry.classIdText}}},
        {progId, {{L"", description}, {L"CLSID", entry.classIdText}, {L"CurVer", versionedProgId}}},
        {L"CLSID\\"s + entry.classIdText,
         {{L"", description},
          {L"ProgID", versionedProgId},
          {L"VersionIndependentProgID", progId},
          {L"InprocServer32", module},
          {L"InprocServer32", L"Apartment", L"ThreadingModel"},
          {L"TypeLib", kLibraryId},
          {L"Implemented Categories\\"s + kSafeForScripting, L""},
          {L"Implemented Categories\\"s + kSafeForInitialising, L""}},
         true}};
    // The older versions belong to the library and not to a class, so a single entry carries them
    // and they are written once.
    if (entry.name == L"Product"s) {
        for (const wchar_t* version : kOlderLibraryVersions) {
            trees.push_back({L"TypeLib\\"s + kLibraryId + L'\\' + version,
                             {{L"", L"Trelix 2.0 Fixtara "s + version + L" Typbibliothek"},
                              {L"0\\win32", module},
                              {L"Flags", L"0"}},
                             true});
        }
    }
    return trees;
}

// ERROR_SUCCESS maps to S_OK and passes; any other status throws as its HRESULT.
void CheckStatus(LSTATUS status) { Check(HRESULT_FROM_WIN32(status)); }

void Remove(const Tree& tree) {
    const LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, tree.key.c_str());
    // A key that is already absent counts as removed, which lets a first registration and a
    // repeated removal succeed.
    if (status != ERROR_FILE_NOT_FOUND) CheckStatus(status);
}

void Write(const Tree& tree) {
    if (tree.replacedWhole) Remove(tree);
    for (const Value& value : tree.values) {
        const std::wstring path = value.subKey.empty() ? tree.key : tree.key + L'\\' + value.subKey;
        RegistryKey key;
        CheckStatus(RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                    key.Receive(), nullptr));
        // Creating the key was all that was wanted, as with the two implemented categories.
        if (value.text.empty()) continue;
        // REG_SZ data includes the closing null, and its size is in bytes: Apartment has 9
        // characters, so 10 are stored in 20 bytes.
        const Bytes text = AsBytes(std::span(value.text.c_str(), value.text.size() + 1));
        CheckStatus(RegSetValueExW(key.Get(), value.name, 0, REG_SZ, text.data(), static_cast<DWORD>(text.size())));
    }
}

void RegisterTypeLibrary() {
    std::wstring path = ModulePath();
    ComPtr<ITypeLib> library;
    // REGKIND_NONE loads without registering. If the module itself yields no library, a file of
    // the same name ending in .tlb is tried, and its failure is final. The path passed on below
    // stays that of the module.
    if (FAILED(LoadTypeLibEx(path.c_str(), REGKIND_NONE, &library))) {
        const std::wstring beside = path.substr(0, path.rfind(L'.')) + L".tlb";
        Check(LoadTypeLibEx(beside.c_str(), REGKIND_NONE, &library));
    }
    Check(RegisterTypeLib(library.Get(), path.data(), nullptr));
}

void UnregisterTypeLibrary() {
    const TLIBATTR library = GetModuleTypeLibAttr();
    Bstr path;
    // A library that is not registered leaves nothing to undo.
    if (FAILED(QueryPathOfRegTypeLib(library.guid, library.wMajorVerNum, library.wMinorVerNum, library.lcid,
                                     path.Receive()))) {
        return;
    }
    const HRESULT result =
        UnRegisterTypeLib(library.guid, library.wMajorVerNum, library.wMinorVerNum, library.lcid, library.syskind);
    // A registry access error from the removal is passed over; other failures throw.
    if (result != TYPE_E_REGISTRYACCESS) Check(result);
}

}  // namespace

void RegisterServer(std::span<const ClassEntry> classes) {
    for (const ClassEntry& entry : classes) std::ranges::for_each(TreesOf(entry), Write);
    RegisterTypeLibrary();
}

void UnregisterServer(std::span<const ClassEntry> classes) {
    for (const ClassEntry& entry : classes) std::ranges::for_each(TreesOf(entry), Remove);
    UnregisterTypeLibrary();
}

}  // namespace fixtara
