// Filling a recognised form with the agent's values: each fillable field of the form finds its
// control on the page and takes the value of the first profile item with the field's database
// name; a fully filled form is submitted when the agent asks for it.
//
// No value written here ever reaches a trace: the lines name fields and controls only.
#define HV_TRACE_SOURCE "include_extension/Controls"
#include "include_extension/Controls.h"

#include "agent/fillin_data.h"
#include "include_extension/Utils.h"
#include "include_extension/form_submit.h"
#include "support/com/bstr.h"
#include "support/com/variant.h"
#include "trace/trace.h"

#include <windows.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace {

const uint32_t trace_values = 0x200;
const uint32_t trace_submit = 0x400;

// Kinds whose control takes a profile item's value; the others are written with an empty item,
// which writes nothing.
bool takes_value(int32_t kind)
{
    switch (kind) {
    case controlkind_psw:
    case controlkind_edit:
    case controlkind_check:
    case controlkind_radio:
    case controlkind_list:
    case controlkind_combo:
        return true;
    default:
        return false;
    }
}

// Option texts and values compared as the user reads them: letter case aside.
bool same_text_any_case(const std::wstring& a, const std::wstring& b)
{
    if (a.empty() || b.empty() || a.size() != b.size())
        return false;
    return CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                          static_cast<int>(b.size()))
           == CSTR_EQUAL;
}

void focus_control(IHTMLControlElement* control)
{
    if (control)
        CHECK_HR(control->focus());
}

// The option of the list whose text is the value; -1 when none is.
LONG option_with_text(IHTMLSelectElement* select, LONG count, const std::wstring& value)
{
    for (LONG i = 0; i < count; ++i) {
        hvcom::com_ptr<IDispatch> item;
        hvcom::com_ptr<IHTMLOptionElement> option;
        hvcom::bstr_owner text;
        if (CHECK_HR(select->item(hvcom::variant_owner::from_i4(i).in(), hvcom::variant_owner::from_i4(0).in(),
                                  &item)) != S_OK
            || !item || FAILED(CHECK_HR(hvcom::query_from(item.get(), option)))
            || CHECK_HR(option->get_text(&text)) != S_OK)
            continue;
        if (same_text_any_case(text.str(), value))
            return i;
    }
    return -1;
}

HRESULT select_option(IHTMLSelectElement* select, IHTMLControlElement* control, const std::wstring& value)
{
    focus_control(control);
    LONG count = 0;
    if (CHECK_HR(select->get_length(&count)) != S_OK || count <= 0)
        return S_OK;
    LONG current = 0;
    if (CHECK_HR(select->get_selectedIndex(&current)) != S_OK)
        current = 0;
    const LONG target = option_with_text(select, count, value);
    if (target != current)
        CHECK_HR(select->put_selectedIndex(target));
    return S_OK;
}

} // namespace

HRESULT ffcontrol::setvalue(const ffagent::profileitem_t& item) const
{
    hvcom::com_ptr<IHTMLInputElement> input;
    hvcom::com_ptr<IHTMLControlElement> control;
    hvcom::query_from(m_domelement.get(), input);
    hvcom::query_from(m_domelement.get(), control);

    HRESULT hr = S_OK;
    if (input) {
        if (kind == controlkind_edit || kind == controlkind_psw) {
            focus_control(control.get());
            hvcom::bstr_owner text = make_bstr(item.value);
            hr = CHECK_HR(input->put_value(text.get()));
        } else if (kind == controlkind_check) {
            const bool checked = item.value == L"1";
            focus_control(control.get());
            hr = CHECK_HR(input->put_checked(checked ? VARIANT_TRUE : VARIANT_FALSE));
        }
    } else if (kind == controlkind_list) {
        hvcom::com_ptr<IHTMLSelectElement> select;
        if (SUCCEEDED(hvcom::query_from(m_domelement.get(), select)) && select)
            hr = select_option(select.get(), control.get(), item.value);
    }
    if (trace_category_on(trace_values))
        trace_printf("Sent value for <%hs> dipsname '%hs', path = %hs, rv = 0x%X", controlkind_name(kind).c_str(),
                     displayname.c_str(), path.c_str(), static_cast<unsigned>(hr));
    return hr;
}

HRESULT iecontrols::send(const manifest_t& manifest, const ffagent::datatofillin_t& data) const
{
    if (manifest.selectedform == -1) {
        trace_error("no current form", 0);
        return E_POINTER;
    }
    return fill(manifest.form_at(manifest.selectedform), data);
}

HRESULT iecontrols::fill(const form_t& form, const ffagent::datatofillin_t& data) const
{
    HRESULT hr = E_FAIL;
    const nametable_t form_table = split_path(form.detection.names);
    hvcom::com_ptr<IHTMLInputElement> submit_entry;
    bool password_filled = false;
    const ffagent::profileitem_t nothing;
    // The agent's items by name, each name's items in the order sent: one look-up per field
    // rather than a walk over every item.
    std::unordered_map<std::string, std::vector<const ffagent::profileitem_t*>> items_by_name;
    for (const ffagent::profileitem_t& item : data.profileitems)
        items_by_name[item.dbname].push_back(&item);

    for (const field_t& field : form.fields) {
        if (!field_fillable(field))
            continue;
        hr = E_FAIL;
        const ffcontrol* control = findcontrol(field, form_table);
        if (control) {
            if (takes_value(control->kind)) {
                const auto named = items_by_name.find(field.dbname);
                if (named != items_by_name.end())
                    for (const ffagent::profileitem_t* item : named->second) {
                        hr = control->setvalue(*item);
                        if (hr == S_OK)
                            break;
                    }
            } else {
                hr = control->setvalue(nothing);
            }
            // The field the Enter key goes to: the password when there is one, else the last text.
            if (control->kind == controlkind_psw || (control->kind == controlkind_edit && !password_filled)) {
                hvcom::com_ptr<IHTMLInputElement> input;
                if (SUCCEEDED(hvcom::query_from(control->node(), input)) && input) {
                    submit_entry = input;
                    password_filled = password_filled || control->kind == controlkind_psw;
                }
            }
        }
        if (hr != S_OK) {
            trace_printf("'`I04`'unresolved field %hs", field.displayname.c_str());
            return hr;
        }
    }

    if (hr != S_OK) {
        if (trace_category_on(trace_submit))
            trace_printf("'`I04`'ns = 0x%X", static_cast<unsigned>(hr));
        return hr;
    }
    if (data.submitprofile != 1)
        return S_OK;
    return submit_filled_form(submit_entry.get());
}
