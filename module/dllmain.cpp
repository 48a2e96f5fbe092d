#include "module/dialog_class.h"
#include "module/plugin_module.h"
#include "module/process_attach.h"
#include "module/resource_module.h"
#include "trace/trace.h"

#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        g_PluginModule.Init(plugin_object_map(), plugin_object_map_size(), instance);
        AttachResourceModule();
        RegisterDialogClass();
        trace_process_attached();
        break;
    case DLL_PROCESS_DETACH:
        g_PluginModule.Term();
        break;
    default:
        break;
    }
    return TRUE;
}
