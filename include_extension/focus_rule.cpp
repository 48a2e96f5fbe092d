#include "include_extension/focus_rule.h"

#include "support/com/bstr.h"
#include "support/com/variant.h"
#include "trace/trace.h"

int32_t focus_stored_kind(IHTMLElement* element)
{
    if (!element)
        return 0;
    hvcom::bstr_owner name(L"hvieagent_iecontroltype");
    hvcom::variant_owner value;
    if (FAILED(CHECK_HR(element->getAttribute(name.get(), 0, &value))) || value.vt() != VT_I4)
        return 0;
    return V_I4(value.ptr());
}

int32_t focus_classify(IHTMLDOMNode*)
{
    return 0;
}
