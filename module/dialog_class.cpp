#include "module/dialog_class.h"

#include "module/plugin_module.h"
#include "module/language_file.h"
#include "trace/trace.h"

void RegisterDialogClass() noexcept
{
    HINSTANCE module = g_PluginModule.GetModuleInstance();
    if (needs_own_resource_module(get_os_version()))
        module = g_PluginModule.GetResourceInstance();
    WNDCLASSW dialog_class = {};
    if (!GetClassInfoW(module, WC_DIALOG, &dialog_class))
        return;
    // A class of this library, so dialogs made from its templates find it.
    dialog_class.hInstance = module;
    dialog_class.lpszClassName = HV_DIALOG_CLASS_NAME;
    RegisterClassW(&dialog_class);
}
