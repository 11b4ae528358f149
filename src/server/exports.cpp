// The functions through which the loader, COM and regsvr32 reach the library.

#include "com/error.h"
#include "com/module.h"
#include "server/registration.h"

using namespace fixtara;

// Thread starts and ends go unhandled here, so at process attach the loader is told to stop
// reporting them.
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void*) {
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(module);
    return TRUE;
}

STDAPI DllCanUnloadNow() { return IsModuleLocked() ? S_FALSE : S_OK; }

STDAPI DllGetClassObject(REFCLSID classId, REFIID iid, void** out) {
    return GetClassObject(ObjectMap(), classId, iid, out);
}

STDAPI DllRegisterServer() {
    // Guard turns a throw from the registry work into a code, as no exception may leave through
    // this C interface.
    return Guard([] { RegisterServer(ObjectMap()); });
}

STDAPI DllUnregisterServer() {
    return Guard([] { UnregisterServer(ObjectMap()); });
}
