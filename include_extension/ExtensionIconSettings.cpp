// The icon-settings dialog of the icon menu.
#define HV_TRACE_SOURCE "include_extension/ExtensionImpl"
#include "include_extension/ExtensionImpl.h"

#include "feedback/dialogs/icon_settings.h"

void CExtensionImpl::show_iconsetting(int32_t& choice)
{
    auto type = static_cast<iconsettings::type_t>(choice);
    ::show_iconsetting(type);
    choice = type;
}
