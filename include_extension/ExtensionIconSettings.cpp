// The icon-settings dialog of the icon menu. It is not built yet: the choice stays as it is, so
// nothing changes.
#define HV_TRACE_SOURCE "include_extension/ExtensionImpl"
#include "include_extension/ExtensionImpl.h"

#include "trace/trace.h"

void CExtensionImpl::show_iconsetting(int32_t&)
{
    TRACE_FUNCTION("show_iconsetting");
    trace_error("the icon settings dialog is not available", 0);
}
