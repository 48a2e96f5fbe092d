#include "include_extension/html_trace.h"

#include "support/com/bstr.h"
#include "support/com/com_ptr.h"
#include "support/com/variant.h"
#include "support/text.h"

namespace {

std::wstring string_attribute(IHTMLElement* element, const wchar_t* name)
{
    hvcom::variant_owner value;
    hvcom::bstr_owner attribute(name);
    if (element->getAttribute(attribute.get(), 2, &value) != S_OK || value.vt() != VT_BSTR)
        return std::wstring();
    return bstr_to_wide(V_BSTR(value.ptr()));
}

bool is_password_control(IHTMLElement* element)
{
    hvcom::com_ptr<IHTMLInputElement> input;
    if (FAILED(hvcom::query_from(element, input)) || !input)
        return false;
    hvcom::bstr_owner type;
    if (FAILED(input->get_type(&type)))
        return true;   // an input whose type cannot be read is not shown either
    return lower_wide(type.str()) == L"password";
}

} // namespace

std::wstring outer_html_for_trace(IHTMLElement* element)
{
    if (!element)
        return std::wstring();
    if (is_password_control(element)) {
        return L"<INPUT type=password name=\"" + string_attribute(element, L"name") + L"\" id=\""
               + string_attribute(element, L"id") + L"\">";
    }
    hvcom::bstr_owner html;
    if (FAILED(element->get_outerHTML(&html)))
        return std::wstring();
    return html.str();
}
