// What the tab asks of training a page from its live controls and of its don't-prompt list.
// Neither is built yet: no training starts (the agent is told the fill-in was refused), no page
// is listed and adding one keeps nothing.
#define HV_TRACE_SOURCE "include_extension/ExtensionImpl"
#include "include_extension/ExtensionImpl.h"

#include "trace/trace.h"

bool CExtensionImpl::startTraining(bool password_required)
{
    TRACE_FUNCTION("CExtensionImpl::startTraining");
    trace_printf("is psw required = %d", password_required ? 1 : 0);
    trace_error("training a page is not available", 0);
    return false;
}

bool CExtensionImpl::is_dontprompt_listed(const std::wstring&)
{
    return false;
}

void CExtensionImpl::add_dontprompt(const std::wstring&)
{
    trace_error("the don't-prompt list is not available", 0);
}
