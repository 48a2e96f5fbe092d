// One control of a page: classification, visibility, the stored kind and the screen position.
#define HV_TRACE_SOURCE "include_extension/Controls"
#include "include_extension/Controls.h"

#include "include_extension/Utils.h"
#include "support/com/bstr.h"
#include "support/com/com_error.h"
#include "support/com/variant.h"
#include "support/text.h"
#include "trace/trace.h"

#include <oleacc.h>

#include <limits>

namespace {

const uint32_t trace_classification = 0x100;

hvcom::variant_owner index_variant(LONG index) { return hvcom::variant_owner::from_i4(index); }

bool same_text_ignoring_case(const std::wstring& a, const wchar_t* b)
{
    return !a.empty() && lower_wide(a) == b;
}

// The form's "name", else its "id"; empty when the form has neither (or is null).
std::wstring form_name(IHTMLFormElement* form)
{
    std::wstring name;
    hvcom::com_ptr<IHTMLElement> element;
    if (!form || FAILED(CHECK_HR(hvcom::query_from(form, element))))
        return name;
    get_string_attribute(element.get(), L"name", name);
    if (name.empty())
        get_string_attribute(element.get(), L"id", name);
    return name;
}

void trace_unnamed_form(IUnknown* control)
{
    if (trace_is_on())
        trace_printf("'`I04`'UNNAMED form %ls", GetElementOuterHTML(control).c_str());
}

LONG saturated_sum(LONG a, LONG b)
{
    const long long sum = static_cast<long long>(a) + b;
    if (sum > std::numeric_limits<LONG>::max())
        return std::numeric_limits<LONG>::max();
    if (sum < std::numeric_limits<LONG>::min())
        return std::numeric_limits<LONG>::min();
    return static_cast<LONG>(sum);
}

} // namespace

HRESULT get_string_attribute(IHTMLElement* element, const wchar_t* name, std::wstring& value)
{
    if (!element)
        return E_POINTER;
    hvcom::bstr_owner attribute = make_bstr(name);
    hvcom::variant_owner read;
    if (CHECK_HR(element->getAttribute(attribute.get(), 2, &read)) != S_OK || read.vt() != VT_BSTR
        || !V_BSTR(read.ptr()))
        return E_UNEXPECTED;
    value = bstr_to_wide(V_BSTR(read.ptr()));
    return S_OK;
}

ffcontrol::ffcontrol(IHTMLDOMNode* node, nametable_t& table) : m_domelement(node)
{
    std::wstring form;
    hvcom::com_ptr<IHTMLInputElement> input;
    hvcom::com_ptr<IHTMLSelectElement> select;
    if (SUCCEEDED(hvcom::query_from(node, input)) && input)
        classify_input(input.get(), form);
    else if (SUCCEEDED(hvcom::query_from(node, select)) && select)
        classify_select(select.get(), form);

    const bool trace_it = trace_category_on(trace_classification);
    if (kind != controlkind_unknown && !isVisible()) {
        kind = controlkind_unknown;
        if (trace_it) {
            trace_error("isVisible() failed as result of getRect()", 0);
            trace_printf("  An element: %ls", GetElementOuterHTML(node).c_str());
        }
    }
    if (trace_it)
        trace_printf("'`I08`'Check '%hs': %ls", controlkind_name(kind).c_str(), GetElementOuterHTML(node).c_str());
    if (kind == controlkind_unknown)
        return;

    // Known to any later focus event, whatever the rest of the classification says.
    hvcom::com_ptr<IHTMLElement> element = getDOMElement();
    if (element) {
        hvcom::bstr_owner attribute = make_bstr(COOKIE_IECONTROLTYPE);
        const HRESULT hr = element->setAttribute(attribute.get(), hvcom::variant_owner::from_i4(kind).in(), 0);
        if (FAILED(hr))
            trace_error("phtmlelement->setAttribute", hr);
    }

    if (m_esName.empty() && m_esId.empty()) {
        kind = controlkind_unknown;   // nothing a manifest could name it by
        return;
    }
    sid_t sid;
    sid.scheme = sid_t::page_scheme;
    sid.fullname = control_fullname(form, m_esId, m_esName);
    sid.formname = wide_to_utf8(form);
    path = sid_path(sid, table);
    memid = static_cast<int32_t>(GetTickCount());
    this->form = sid.formname;
}

void ffcontrol::classify_input(IHTMLInputElement* input, std::wstring& form)
{
    hvcom::bstr_owner type;
    if (CHECK_HR(input->get_type(&type)) != S_OK)
        return;
    const std::wstring type_text = type.str();
    if (same_text_ignoring_case(type_text, L"password"))
        kind = controlkind_psw;
    else if (same_text_ignoring_case(type_text, L"text"))
        kind = controlkind_edit;
    else if (same_text_ignoring_case(type_text, L"checkbox"))
        kind = controlkind_check;
    else
        return;

    hvcom::com_ptr<IHTMLFormElement> form_element;
    if (CHECK_HR(input->get_form(&form_element)) == S_OK && form_element)
        form = form_name(form_element.get());
    else
        trace_unnamed_form(input);

    hvcom::com_ptr<IHTMLElement> element = getDOMElement();
    get_string_attribute(element.get(), L"id", m_esId);
    get_string_attribute(element.get(), L"name", m_esName);

    if (kind == controlkind_check) {
        VARIANT_BOOL checked = VARIANT_FALSE;
        value = CHECK_HR(input->get_checked(&checked)) == S_OK && checked == VARIANT_TRUE ? "1" : "0";
    } else if (kind == controlkind_edit) {
        // A password control's value is never read.
        hvcom::bstr_owner text;
        if (CHECK_HR(input->get_value(&text)) == S_OK)
            value = wide_to_utf8(text.str());
    }
}

void ffcontrol::classify_select(IHTMLSelectElement* select, std::wstring& form)
{
    kind = controlkind_list;
    hvcom::com_ptr<IHTMLElement> element = getDOMElement();
    get_string_attribute(element.get(), L"id", m_esId);
    get_string_attribute(element.get(), L"name", m_esName);
    hvcom::com_ptr<IHTMLFormElement> form_element;
    if (CHECK_HR(select->get_form(&form_element)) == S_OK && form_element)
        form = form_name(form_element.get());
    else
        trace_unnamed_form(select);

    VARIANT_BOOL multiple = VARIANT_TRUE;
    if (CHECK_HR(select->get_multiple(&multiple)) != S_OK || multiple != VARIANT_FALSE)
        return;
    LONG count = 0;
    if (CHECK_HR(select->get_length(&count)) != S_OK || count <= 0)
        return;
    LONG selected = -1;
    if (CHECK_HR(select->get_selectedIndex(&selected)) != S_OK)
        selected = -1;
    for (LONG i = 0; i < count; ++i) {
        hvcom::com_ptr<IDispatch> item;
        hvcom::com_ptr<IHTMLOptionElement> option;
        hvcom::bstr_owner text;
        if (CHECK_HR(select->item(index_variant(i).in(), index_variant(0).in(), &item)) != S_OK || !item
            || FAILED(CHECK_HR(hvcom::query_from(item.get(), option)))
            || CHECK_HR(option->get_text(&text)) != S_OK)
            continue;
        options.push_back(wide_to_utf8(text.str()));
        if (i == selected)
            value = options.back();
    }
}

hvcom::com_ptr<IHTMLElement> ffcontrol::getDOMElement() const
{
    hvcom::com_ptr<IHTMLElement> element;
    hvcom::query_from(m_domelement.get(), element);
    return element;
}

bool ffcontrol::isVisible() const
{
    hvcom::com_ptr<IHTMLElement> element = getDOMElement();
    if (!element) {
        trace_error("null cpelement", 0);
        return true;
    }
    return abs_element::getVisibility(element.get());
}

HRESULT ffcontrol::screenrect(RECT& rect) const
{
    rect = RECT{ 0, 0, 0, 0 };
    hvcom::com_ptr<IServiceProvider> cpsp;
    if (FAILED(hvcom::query_from(m_domelement.get(), cpsp)) || !cpsp) {
        check_hr(E_POINTER, HV_TRACE_SOURCE, __LINE__, "HPTR(cpsp)");
        return S_OK;
    }
    hvcom::com_ptr<IAccessible> cpaccDOMElement;
    const HRESULT hr = cpsp->QueryService(IID_IAccessible, IID_IAccessible, cpaccDOMElement.put_void());
    if (FAILED(hr)) {
        trace_error("QueryService", hr);
        return S_OK;
    }
    if (!cpaccDOMElement) {
        check_hr(E_POINTER, HV_TRACE_SOURCE, __LINE__, "HPTR(cpaccDOMElement)");
        return S_OK;
    }
    VARIANT self;
    VariantInit(&self);
    V_VT(&self) = VT_I4;
    V_I4(&self) = CHILDID_SELF;
    LONG left = 0, top = 0, width = 0, height = 0;
    const HRESULT located = CHECK_HR(cpaccDOMElement->accLocation(&left, &top, &width, &height, self));
    rect = RECT{ left, top, width, height };
    if (located == S_OK)
        rect = RECT{ left, top, saturated_sum(left, width), saturated_sum(top, height) };
    return S_OK;
}

namespace CIEControl {

int32_t getStoredType(IHTMLElement* element)
{
    if (!element)
        return controlkind_unknown;
    hvcom::bstr_owner attribute = make_bstr(COOKIE_IECONTROLTYPE);
    hvcom::variant_owner value;
    const HRESULT hr = element->getAttribute(attribute.get(), 0, &value);
    if (FAILED(hr))
        trace_error("getStoredType cpelement->getAttribute", hr);
    const int32_t kind = SUCCEEDED(hr) && value.vt() == VT_I4 ? static_cast<int32_t>(V_I4(value.ptr())) : 0;
    if (trace_is_on())
        trace_printf("%d, %ls", static_cast<int>(kind), GetElementOuterHTML(element).c_str());
    return kind;
}

} // namespace CIEControl

namespace abs_element {

bool getVisibility(IHTMLElement* element)
{
    if (!element)
        return true;
    LONG width = 0, height = 0;
    bool visible = true;
    if (CHECK_HR(element->get_offsetWidth(&width)) == S_OK) {
        if (width == 0)
            visible = false;
        else if (CHECK_HR(element->get_offsetHeight(&height)) == S_OK && height == 0)
            visible = false;
    }
    if (!visible && trace_is_on())
        trace_printf("'`I02`'rv = %d, (%d, %d), %ls", 0, static_cast<int>(width), static_cast<int>(height),
                     GetElementOuterHTML(element).c_str());
    return visible;
}

} // namespace abs_element
