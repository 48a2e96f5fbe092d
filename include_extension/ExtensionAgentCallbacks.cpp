// The agent's callbacks of the browser helper object. Each opens its trace scope; what the slots
// do with the tab's page (fill-in, logon checks, training, the menu's commands) comes with the
// tab lifecycle.
#include "include_extension/ExtensionImpl.h"

#include "trace/trace.h"

void CExtensionImpl::onfillin(ffagent::fillin_reply_t&)
{
    TRACE_FUNCTION("CExtensionImpl::onfillin");
}

void CExtensionImpl::onrequestaborted(const ffagent::notice_requestaborted_t&)
{
    TRACE_FUNCTION("CExtensionImpl::onrequestaborted");
}

void CExtensionImpl::onhvagentversion(const ffagent::notice_version_t&) {}

void CExtensionImpl::onhighlight(const ffagent::notice_highlight_t&)
{
    TRACE_FUNCTION("CExtensionImpl::onhighlight");
}

void CExtensionImpl::onsenddata(ffagent::notice_senddata_t&)
{
    TRACE_FUNCTION("CExtensionImpl::onsenddata");
}

void CExtensionImpl::onchecklogon(ffagent::checklogon_reply_t&)
{
    TRACE_FUNCTION("CExtensionImpl::onchecklogon");
}

void CExtensionImpl::onstarttraining()
{
    TRACE_FUNCTION("CExtensionImpl::onstarttraining");
}

void CExtensionImpl::oncacheupdated()
{
    TRACE_FUNCTION("CExtensionImpl::oncacheupdated");
}

void CExtensionImpl::onaddprofile()
{
    TRACE_FUNCTION("CExtensionImpl::onaddprofile");
}

void CExtensionImpl::oneditprofile()
{
    TRACE_FUNCTION("CExtensionImpl::oneditprofile");
}

void CExtensionImpl::onstartVKR()
{
    TRACE_FUNCTION("CExtensionImpl::onstartVKR");
}

void CExtensionImpl::ondontprompttrainG()
{
    TRACE_FUNCTION("CExtensionImpl::ondontprompttrainG");
}

void CExtensionImpl::ondontprompttrainL()
{
    TRACE_FUNCTION("CExtensionImpl::ondontprompttrainL");
}

void CExtensionImpl::onshowiconsettings()
{
    TRACE_FUNCTION("CExtensionImpl::onshowiconsettings");
}

void CExtensionImpl::onrequestfillin()
{
    TRACE_FUNCTION("CExtensionImpl::onrequestfillin");
}

void CExtensionImpl::onhelp()
{
    TRACE_FUNCTION("CExtensionImpl::onhelp");
}

bool CExtensionImpl::thepage_is_trained()
{
    TRACE_FUNCTION("CExtensionImpl :: thepage_is_trained");
    return false;
}
