#include "module/plugin_module.h"

#include "feedback/product_name.h"
#include "module/extension_factory.h"
#include "support/com/init_order.h"
#include "support/com/registrar.h"
#include "trace/tracer.h"

#include <string>

// Built last of the plug-in's process-wide objects (after the tracer), destroyed first.
CPluginModule g_PluginModule HV_INIT_STEP(HV_STEP_MODULE);

namespace {
hvcom::object_entry s_objectMap[] = {
    { &CLSID_ExtensionImpl, &create_extension_object, IDR_HVTAVPLUGINIE8, nullptr, nullptr },
};
} // namespace

CPluginModule::CPluginModule() noexcept
{
    // The tracer is made on first use; using it here completes it before the module object,
    // so tracing works in every DllMain call and in every object's constructor and destructor.
    tracecore::current_tracer();
}

hvcom::object_entry* plugin_object_map() noexcept
{
    return s_objectMap;
}

std::size_t plugin_object_map_size() noexcept
{
    return sizeof(s_objectMap) / sizeof(s_objectMap[0]);
}

HRESULT CPluginModule::AddCommonRGSReplacements(hvcom::registrar& r) noexcept
{
    try {
        std::wstring name = L"<<%PN%>> Extension";
        replace_product_name(name);
        return r.AddReplacement(L"PluginName", name.c_str());
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}
