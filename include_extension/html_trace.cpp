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

const wchar_t* const value_tags[] = { L"input", L"textarea", L"select" };

// The element's tag in capitals, as the browser gives it; empty when it cannot be read.
std::wstring tag_of(IHTMLElement* element)
{
    hvcom::bstr_owner tag;
    if (FAILED(element->get_tagName(&tag)))
        return std::wstring();
    std::wstring text = tag.str();
    for (wchar_t& c : text)
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    return text;
}

// By its tag, or by its interfaces when the tag cannot be read.
bool is_value_control(IHTMLElement* element, const std::wstring& tag)
{
    if (tag == L"INPUT" || tag == L"TEXTAREA" || tag == L"SELECT")
        return true;
    hvcom::com_ptr<IHTMLInputElement> input;
    hvcom::com_ptr<IHTMLSelectElement> select;
    hvcom::com_ptr<IHTMLTextAreaElement> text_area;
    return SUCCEEDED(hvcom::query_from(element, input)) || SUCCEEDED(hvcom::query_from(element, select))
           || SUCCEEDED(hvcom::query_from(element, text_area));
}

// True when a control that holds a value lies below the element, or when that cannot be told.
bool holds_value_control(IHTMLElement* element)
{
    hvcom::com_ptr<IHTMLElement2> container;
    if (FAILED(hvcom::query_from(element, container)) || !container)
        return true;
    for (const wchar_t* name : value_tags) {
        hvcom::com_ptr<IHTMLElementCollection> found;
        hvcom::bstr_owner tag(name);
        LONG count = 0;
        if (container->getElementsByTagName(tag.get(), &found) != S_OK || !found || found->get_length(&count) != S_OK
            || count != 0)
            return true;
    }
    return false;
}

std::wstring described(IHTMLElement* element, const std::wstring& tag)
{
    std::wstring head = tag;
    hvcom::com_ptr<IHTMLInputElement> input;
    if ((tag == L"INPUT" || tag.empty()) && SUCCEEDED(hvcom::query_from(element, input)) && input) {
        head = L"INPUT";
        hvcom::bstr_owner type;
        head += L" type=" + (SUCCEEDED(input->get_type(&type)) ? lower_wide(type.str()) : std::wstring(L"?"));
    }
    return L"<" + head + L" name=\"" + string_attribute(element, L"name") + L"\" id=\""
           + string_attribute(element, L"id") + L"\">";
}

} // namespace

std::wstring outer_html_for_trace(IHTMLElement* element)
{
    if (!element)
        return std::wstring();
    const std::wstring tag = tag_of(element);
    if (is_value_control(element, tag))
        return described(element, tag);
    if (holds_value_control(element))
        return described(element, tag) + L" ...";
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
