// Elements as form controls: INPUT, SELECT, OPTION, FORM and LABEL, focus, clicks, keys and
// submits, each recorded in the page's record.
#include "tests/ie_standin/element.h"

#include "tests/ie_standin/browser.h"
#include "tests/ie_standin/document.h"

#include <memory>

namespace ie_standin {
namespace {

// IE's "Can't move focus to the control because it is invisible, not enabled, or of a type that
// does not accept the focus."
const HRESULT k_cannot_focus = static_cast<HRESULT>(0x800A083E);

bool is_known_input_type(const std::wstring& t)
{
    static const wchar_t* const types[] = { L"text", L"password", L"checkbox", L"radio", L"submit", L"reset",
        L"button", L"hidden", L"image", L"file", L"email", L"url", L"tel", L"search", L"number", L"range",
        L"date", L"month", L"week", L"time", L"datetime", L"datetime-local", L"color" };
    for (const wchar_t* k : types)
        if (t == k)
            return true;
    return false;
}

// The fields whose Enter submits the form only when they are its only such field.
bool blocks_implicit_submission(const std::wstring& t)
{
    static const wchar_t* const types[] = { L"text", L"password", L"email", L"url", L"tel", L"search",
        L"number", L"date", L"month", L"week", L"time", L"datetime", L"datetime-local" };
    for (const wchar_t* k : types)
        if (t == k)
            return true;
    return false;
}

// An option's text as the browser gives it: runs of ASCII white space become one blank, none at
// either end (a no-break space is kept).
std::wstring collapsed(const std::wstring& text)
{
    std::wstring out;
    bool blank = false;
    for (wchar_t c : text) {
        if (c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\f') {
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += L' ';
        blank = false;
        out += c;
    }
    return out;
}

bool read_index(const VARIANT& v, LONG& index)
{
    VARIANT number;
    VariantInit(&number);
    if (V_VT(&v) == VT_BSTR || FAILED(VariantChangeType(&number, const_cast<VARIANT*>(&v), 0, VT_I4)))
        return false;
    index = V_I4(&number);
    return true;
}

HRESULT hand_out_element(element* e, IDispatch** p)
{
    return e ? static_cast<IHTMLElement*>(e)->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(p)) : S_OK;
}

} // namespace

std::wstring element::input_type() const
{
    std::wstring t = lower_text(text_attribute(L"type"));
    return is_known_input_type(t) ? t : L"text";
}

element* element::form_owner() const
{
    if (is(L"option")) {
        element* s = select_of();
        return s ? s->form_owner() : nullptr;
    }
    for (node* n = parent(); n; n = n->parent())
        if (element* e = n->as_element(); e && e->is(L"form"))
            return e;
    return form_ ? form_->as_element() : nullptr;
}

void element::set_form(element* form) { form_ = form; }

std::vector<element*> element::options() const
{
    std::vector<element*> found;
    std::vector<node*> pending;
    for (std::size_t i = child_count(); i > 0; --i)
        pending.push_back(child(i - 1));
    while (!pending.empty()) {
        node* n = pending.back();
        pending.pop_back();
        element* e = n->as_element();
        if (!e)
            continue;
        if (e->is(L"option"))
            found.push_back(e);
        for (std::size_t i = e->child_count(); i > 0; --i)
            pending.push_back(e->child(i - 1));
    }
    return found;
}

element* element::select_of() const
{
    for (node* n = parent(); n; n = n->parent())
        if (element* e = n->as_element(); e && e->is(L"select"))
            return e;
    return nullptr;
}

LONG element::selected_index() const
{
    const auto opts = options();
    for (std::size_t i = 0; i < opts.size(); ++i)
        if (opts[i]->has(L"selected"))
            return static_cast<LONG>(i);
    const std::wstring size = text_attribute(L"size");
    const bool list_box = has(L"multiple") || (!size.empty() && _wtoi(size.c_str()) > 1);
    if (selection_cleared_ || list_box || opts.empty())
        return -1;
    return 0;   // a drop-down list shows its first option
}

void element::choose(LONG index)
{
    const auto opts = options();
    for (element* o : opts)
        o->remove(L"selected");
    if (index >= 0 && static_cast<std::size_t>(index) < opts.size()) {
        opts[static_cast<std::size_t>(index)]->set(L"selected", L"selected");
        selection_cleared_ = false;
    } else {
        selection_cleared_ = true;
    }
}

std::vector<element*> element::form_controls() const
{
    std::vector<element*> all;
    if (owner()) {
        all = owner()->elements();
    } else {
        collect(L"*", all);
    }
    std::vector<element*> found;
    for (element* e : all) {
        const bool listed = e->is(L"select") || e->is(L"textarea") || e->is(L"button") || e->is(L"object")
                            || e->is(L"fieldset") || (e->is(L"input") && e->input_type() != L"image");
        if (listed && e->form_owner() == this)
            found.push_back(e);
    }
    return found;
}

element* element::default_button() const
{
    for (element* e : form_controls()) {
        if (e->is(L"input") && (e->input_type() == L"submit" || e->input_type() == L"image"))
            return e;
        if (e->is(L"button")) {
            const std::wstring t = lower_text(e->text_attribute(L"type"));
            if (t.empty() || t == L"submit")
                return e;
        }
    }
    // Image inputs are not among the form's elements but are submit buttons all the same.
    for (element* e : owner() ? owner()->elements(L"input") : std::vector<element*>())
        if (e->input_type() == L"image" && e->form_owner() == this)
            return e;
    return nullptr;
}

void element::record(int kind, const std::wstring& value) const
{
    if (!owner())
        return;
    page_event e;
    e.kind = static_cast<page_event::kind_t>(kind);
    e.target = this;
    e.element = describe();
    e.value = value;
    e.url = owner()->url();
    owner()->log().add(std::move(e));
}

bool element::take_focus()
{
    if (!rendered() || has(L"disabled"))
        return false;
    if (document* d = owner()) {
        d->set_active_element(static_cast<IHTMLElement*>(this));
        // Each document above a frame shows the frame's element as its active element.
        document* inner = d;
        for (int depth = 0; depth < 64; ++depth) {
            browser* b = inner->shown_by();
            if (!b || !b->container() || !b->frame_element())
                break;
            b->container()->set_active_element(static_cast<IHTMLElement*>(b->frame_element()));
            inner = b->container();
        }
    }
    record(page_event::focus, L"");
    sinks_.fire(L"focus", static_cast<IHTMLElement*>(this));
    return true;
}

void element::activate()
{
    record(page_event::click, L"");
    const bool box = is(L"input") && (input_type() == L"checkbox" || input_type() == L"radio");
    const bool was_checked = has(L"checked");
    if (box && (input_type() == L"checkbox" || !was_checked))
        set_checked(!was_checked);

    standin_ptr<event_object> event;
    sinks_.fire(L"click", static_cast<IHTMLElement*>(this), 0, std::addressof(event));
    if (event && event->cancelled()) {
        if (box && was_checked != has(L"checked"))
            set_checked(was_checked);
        return;
    }
    bool submits = is(L"input") && (input_type() == L"submit" || input_type() == L"image");
    if (is(L"button")) {
        const std::wstring t = lower_text(text_attribute(L"type"));
        submits = t.empty() || t == L"submit";
    }
    if (submits)
        if (element* form = form_owner())
            form->submit_form(this, true);
}

void element::key(UINT message, WPARAM virtual_key)
{
    const bool down = message == WM_KEYDOWN;
    record(down ? page_event::keydown : page_event::keyup, std::to_wstring(virtual_key));
    standin_ptr<event_object> event;
    sinks_.fire(down ? L"keydown" : L"keyup", static_cast<IHTMLElement*>(this), static_cast<LONG>(virtual_key),
                std::addressof(event));
    if (!down || virtual_key != VK_RETURN || (event && event->cancelled()))
        return;
    element* form = form_owner();
    if (!is(L"input") || !blocks_implicit_submission(input_type()) || !form)
        return;
    if (element* button = form->default_button()) {
        button->activate();
        return;
    }
    int blocking = 0;
    for (element* e : form->form_controls())
        if (e->is(L"input") && blocks_implicit_submission(e->input_type()))
            ++blocking;
    if (blocking == 1)
        form->submit_form(nullptr, true);
}

void element::submit_form(element* submitter, bool raise_event)
{
    if (raise_event) {
        standin_ptr<event_object> event;
        sinks_.fire(L"submit", static_cast<IHTMLElement*>(this), 0, std::addressof(event));
        if (event && event->cancelled())
            return;
    }
    record(page_event::submit, submitter ? submitter->describe() : L"");
}

LONG element::index_in_select() const
{
    if (element* s = select_of()) {
        const auto opts = s->options();
        for (std::size_t i = 0; i < opts.size(); ++i)
            if (opts[i] == this)
                return static_cast<LONG>(i);
    }
    return 0;
}

bool element::is_selected_option() const
{
    element* s = select_of();
    return s ? s->selected_index() == index_in_select() : has(L"selected");
}

// --- shared by the control interfaces ---

HRESULT element::get_type(BSTR* p)
{
    if (p)
        *p = nullptr;
    if (HRESULT hr = faults_.check(L"get_type"))
        return hr;
    if (is(L"input"))
        return hand_out_text(input_type(), p);
    if (is(L"select"))
        return hand_out_text(has(L"multiple") ? L"select-multiple" : L"select-one", p);
    return E_NOTIMPL;
}

HRESULT element::put_value(BSTR v)
{
    if (HRESULT hr = faults_.check(L"put_value"))
        return hr;
    const std::wstring text = v ? v : L"";
    try {
        if (is(L"select")) {
            const auto opts = options();
            LONG index = -1;
            for (std::size_t i = 0; i < opts.size() && index < 0; ++i) {
                const std::wstring value = opts[i]->has(L"value") ? opts[i]->text_attribute(L"value")
                                                                  : collapsed(opts[i]->text_content());
                if (value == text)
                    index = static_cast<LONG>(i);
            }
            choose(index);
            record(page_event::set_selected, std::to_wstring(index));
            return S_OK;
        }
        set(L"value", text);
        if (is(L"input"))
            record(page_event::set_value, text);
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT element::get_value(BSTR* p)
{
    if (p)
        *p = nullptr;
    if (HRESULT hr = faults_.check(L"get_value"))
        return hr;
    try {
        if (is(L"select")) {
            const auto opts = options();
            const LONG index = selected_index();
            if (index < 0)
                return hand_out_text(L"", p);
            element* o = opts[static_cast<std::size_t>(index)];
            return hand_out_text(o->has(L"value") ? o->text_attribute(L"value") : collapsed(o->text_content()), p);
        }
        if (is(L"option") && !has(L"value"))
            return hand_out_text(collapsed(text_content()), p);
        // A box without a value attribute sends "on", and says so.
        if (is(L"input") && !has(L"value") && (input_type() == L"checkbox" || input_type() == L"radio"))
            return hand_out_text(L"on", p);
        return hand_out_text(text_attribute(L"value"), p);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT element::get_name(BSTR* p)
{
    return answer_text(faults_, L"get_name", p, [&] { return text_attribute(L"name"); });
}

HRESULT element::get_form(IHTMLFormElement** p)
{
    if (!p)
        return E_POINTER;
    *p = nullptr;
    if (HRESULT hr = faults_.check(L"get_form"))
        return hr;
    if (element* form = form_owner()) {
        *p = static_cast<IHTMLFormElement*>(form);
        (*p)->AddRef();
    }
    return S_OK;
}

HRESULT element::get_length(LONG* p)
{
    return answer_value<LONG>(faults_, L"get_length", p, 0L, [&] { return static_cast<LONG>(is(L"select") ? options().size() : form_controls().size()); });
}

HRESULT element::item(VARIANT name, VARIANT index, IDispatch** pdisp)
{
    if (!pdisp)
        return E_POINTER;
    *pdisp = nullptr;
    if (HRESULT hr = faults_.check(L"item"))
        return hr;
    try {
        const auto items = is(L"select") ? options() : form_controls();
        LONG at = 0;
        if (read_index(name, at))
            return hand_out_element(at >= 0 && static_cast<std::size_t>(at) < items.size()
                                        ? items[static_cast<std::size_t>(at)] : nullptr, pdisp);
        if (V_VT(&name) != VT_BSTR || !V_BSTR(&name))
            return E_INVALIDARG;
        LONG wanted = 0;
        if (V_VT(&index) != VT_EMPTY && !read_index(index, wanted))
            return E_INVALIDARG;
        for (element* e : items)
            if ((e->text_attribute(L"id") == V_BSTR(&name) || e->text_attribute(L"name") == V_BSTR(&name))
                && wanted-- == 0)
                return hand_out_element(e, pdisp);
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

// --- IHTMLInputElement ---

void element::set_checked(bool checked)
{
    if (!checked) {
        remove(L"checked");
    } else {
        set(L"checked", L"checked");
        // A radio button clears the others of its group (same name, same form).
        const std::wstring group = text_attribute(L"name");
        if (input_type() == L"radio" && !group.empty() && owner())
            for (element* other : owner()->elements(L"input"))
                if (other != this && other->input_type() == L"radio" && other->text_attribute(L"name") == group
                    && other->form_owner() == form_owner())
                    other->remove(L"checked");
    }
    record(page_event::set_checked, checked ? L"1" : L"0");
}

HRESULT element::put_checked(VARIANT_BOOL v)
{
    if (HRESULT hr = faults_.check(L"put_checked"))
        return hr;
    try {
        set_checked(v != VARIANT_FALSE);
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT element::get_checked(VARIANT_BOOL* p)
{
    return answer_value<VARIANT_BOOL>(faults_, L"get_checked", p, VARIANT_FALSE, [&] { return has(L"checked") ? VARIANT_TRUE : VARIANT_FALSE; });
}

// --- IHTMLSelectElement ---

HRESULT element::get_multiple(VARIANT_BOOL* p)
{
    return answer_value<VARIANT_BOOL>(faults_, L"get_multiple", p, VARIANT_FALSE, [&] { return has(L"multiple") ? VARIANT_TRUE : VARIANT_FALSE; });
}

HRESULT element::put_selectedIndex(LONG v)
{
    if (HRESULT hr = faults_.check(L"put_selectedIndex"))
        return hr;
    try {
        choose(v);
        record(page_event::set_selected, std::to_wstring(selected_index()));
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT element::get_selectedIndex(LONG* p)
{
    return answer_value<LONG>(faults_, L"get_selectedIndex", p, -1L, [&] { return selected_index(); });
}

// --- IHTMLOptionElement ---

HRESULT element::get_selected(VARIANT_BOOL* p)
{
    return answer_value<VARIANT_BOOL>(faults_, L"get_selected", p, VARIANT_FALSE, [&] { return is_selected_option() ? VARIANT_TRUE : VARIANT_FALSE; });
}

HRESULT element::get_index(LONG* p)
{
    return answer_value<LONG>(faults_, L"get_index", p, 0L, [&] { return index_in_select(); });
}

HRESULT element::get_text(BSTR* p)
{
    return answer_text(faults_, L"get_text", p, [&] { return collapsed(text_content()); });
}

// --- IHTMLFormElement ---

HRESULT element::get_action(BSTR* p)
{
    return answer_text(faults_, L"get_action", p, [&] { return text_attribute(L"action"); });
}

HRESULT element::get_method(BSTR* p)
{
    return answer_text(faults_, L"get_method", p, [&] { return std::wstring(lower_text(text_attribute(L"method")) == L"post" ? L"post" : L"get"); });
}

HRESULT element::get_elements(IDispatch** p)
{
    if (!p)
        return E_POINTER;
    *p = nullptr;
    if (HRESULT hr = faults_.check(L"get_elements"))
        return hr;
    // The browser answers the form itself, which is also the collection of its controls.
    return static_cast<IHTMLFormElement*>(this)->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(p));
}

HRESULT element::submit()
{
    if (HRESULT hr = faults_.check(L"submit"))
        return hr;
    try {
        submit_form(nullptr, false);   // as in the browser, submit() raises no "onsubmit"
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

// --- IHTMLLabelElement ---

HRESULT element::get_htmlFor(BSTR* p)
{
    return answer_text(faults_, L"get_htmlFor", p, [&] { return text_attribute(L"for"); });
}

// --- focus, blur, click ---

HRESULT element::focus()
{
    if (HRESULT hr = faults_.check(L"focus"))
        return hr;
    try {
        return take_focus() ? S_OK : k_cannot_focus;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT element::blur()
{
    if (HRESULT hr = faults_.check(L"blur"))
        return hr;
    if (document* d = owner())
        if (d->active_element() == static_cast<IHTMLElement*>(this))
            d->set_active_element(static_cast<IHTMLElement*>(d->body()));
    return S_OK;
}

HRESULT element::click()
{
    if (HRESULT hr = faults_.check(L"click"))
        return hr;
    try {
        activate();
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

} // namespace ie_standin
