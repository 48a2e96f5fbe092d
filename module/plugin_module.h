#pragma once
// The plug-in's module object and its object map.
#include "support/com/module.h"

class CPluginModule : public hvcom::module_base {
public:
    // Makes sure the tracer is built before the module object, so that it is destroyed after it.
    CPluginModule() noexcept;

    // Adds "PluginName": "<<%PN%>> Extension" with the product name filled in.
    HRESULT AddCommonRGSReplacements(hvcom::registrar& r) noexcept override;
};

extern CPluginModule g_PluginModule;

// The one creatable class, CExtensionImpl, with its "REGISTRY" script.
hvcom::object_entry* plugin_object_map() noexcept;
std::size_t plugin_object_map_size() noexcept;

// Resource id of the registration script (type "REGISTRY").
#define IDR_HVTAVPLUGINIE8 1
