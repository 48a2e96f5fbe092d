#include "module/resource_module.h"

#include "module/language_file.h"
#include "module/plugin_module.h"
#include "trace/trace.h"

void AttachResourceModule() noexcept
{
    if (needs_own_resource_module(get_os_version()))
        g_PluginModule.SetResourceInstance(LoadResourceModule());
}

HMODULE LoadResourceModule() noexcept
{
    try {
        wchar_t path[261] = {};
        DWORD length = GetModuleFileNameW(g_PluginModule.GetModuleInstance(), path, 261);
        if (length == 0 || length >= 261)
            return nullptr;
        if (GetLongPathNameW(path, path, 261) >= 261)
            return nullptr;
        return load_language_file(path, ui_language_names());
    } catch (...) {
        return nullptr;
    }
}
