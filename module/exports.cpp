// The COM entry points of the in-process server.
#include "module/plugin_module.h"
#include "support/com/module_globals.h"
#include "trace/trace.h"

#include <windows.h>

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* object)
{
    return g_PluginModule.GetClassObject(clsid, riid, object);
}

STDAPI DllCanUnloadNow()
{
    TRACE_FUNCTION("DllCanUnloadNow");
    HRESULT result = g_PluginModule.DllCanUnloadNow();
    trace_printf("g_lObjects = %d, GetLockCount() = %d, DllCanUnloadNow() = %d", static_cast<int>(g_lObjects),
                 static_cast<int>(g_PluginModule.GetLockCount()), result == S_OK ? 0 : 1);
    return result;
}

STDAPI DllRegisterServer()
{
    return g_PluginModule.RegisterServer();
}

STDAPI DllUnregisterServer()
{
    return g_PluginModule.UnregisterServer();
}

// The library cannot be installed this way.
STDAPI DllInstall(BOOL, LPCWSTR)
{
    return E_FAIL;
}
