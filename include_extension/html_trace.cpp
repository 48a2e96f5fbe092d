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

// Answers whether the element is an input control, and in password whether it is a password one.
bool is_input(IHTMLElement* element, bool& password)
{
    hvcom::com_ptr<IHTMLInputElement> input;
    password = false;
    if (FAILED(hvcom::query_from(element, input)) || !input)
        return false;
    hvcom::bstr_owner type;
    // An input whose type cannot be read is not shown either.
    password = FAILED(input->get_type(&type)) || lower_wide(type.str()) == L"password";
    return true;
}

// True when a password control lies below the element, or when that cannot be told.
bool holds_password_control(IHTMLElement* element)
{
    hvcom::com_ptr<IHTMLElement2> container;
    hvcom::com_ptr<IHTMLElementCollection> inputs;
    hvcom::bstr_owner tag(L"input");
    LONG count = 0;
    if (FAILED(hvcom::query_from(element, container)) || !container
        || container->getElementsByTagName(tag.get(), &inputs) != S_OK || !inputs
        || inputs->get_length(&count) != S_OK)
        return true;
    for (LONG i = 0; i < count; ++i) {
        VARIANT number, none;
        VariantInit(&number);
        VariantInit(&none);
        V_VT(&number) = VT_I4;
        V_I4(&number) = i;
        hvcom::com_ptr<IDispatch> item;
        hvcom::com_ptr<IHTMLElement> control;
        bool password = false;
        if (inputs->item(number, none, &item) != S_OK || FAILED(hvcom::query_from(item.get(), control)))
            return true;
        if (is_input(control.get(), password) && password)
            return true;
    }
    return false;
}

std::wstring described(IHTMLElement* element, const std::wstring& tag)
{
    return L"<" + tag + L" name=\"" + string_attribute(element, L"name") + L"\" id=\""
           + string_attribute(element, L"id") + L"\">";
}

} // namespace

std::wstring outer_html_for_trace(IHTMLElement* element)
{
    if (!element)
        return std::wstring();
    bool password = false;
    if (is_input(element, password)) {
        if (password)
            return described(element, L"INPUT type=password");
    } else if (holds_password_control(element)) {
        hvcom::bstr_owner tag;
        element->get_tagName(&tag);
        return described(element, tag.str()) + L" ...";
    }
    hvcom::bstr_owner html;
    if (FAILED(element->get_outerHTML(&html)))
        return std::wstring();
    return html.str();
}

std::wstring browser_location(IWebBrowser2* browser)
{
    hvcom::bstr_owner url;
    if (!browser || FAILED(browser->get_LocationURL(&url)))
        return std::wstring();
    return url.str();
}
