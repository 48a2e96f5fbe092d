#pragma once
// An element of a stand-in page. Every element answers IHTMLElement (its identity), IHTMLElement2,
// IHTMLDOMNode and IServiceProvider; by tag it also answers IHTMLInputElement (INPUT),
// IHTMLSelectElement (SELECT), IHTMLOptionElement (OPTION), IHTMLFormElement (FORM),
// IHTMLLabelElement (LABEL) and IHTMLControlElement (INPUT, SELECT, TEXTAREA, BUTTON, A, IMG,
// OBJECT, EMBED, IFRAME). page_model.h describes what each call answers.
//
// Attributes behave as in the browser: names compare without regard to case unless flag 1
// (case-sensitive) is given; a missing attribute reads as VT_NULL with S_OK; getAttribute with
// flag 2 hands the value back as a string; values keep the variant type they were set with
// (VT_UI4 included). The value of an INPUT, its checked state and the selected OPTION are the
// attributes "value", "checked" and "selected", so outerHTML shows them as the browser does.
// outerHTML is rebuilt from the tag and the attributes in the order they were first set, then the
// children (text escaped) and the end tag (none for void elements such as INPUT).
#include "tests/ie_standin/event_sinks.h"
#include "tests/ie_standin/node.h"
#include "support/com/variant.h"

#include <string>
#include <utility>
#include <vector>

namespace ie_standin {

class browser;

// A layout box: offsets and accessibility location, in pixels.
struct box {
    LONG left = 0, top = 0, width = 0, height = 0;
};

class element : public node,
                public IHTMLElement_notimpl<>,
                public IHTMLElement2_notimpl<>,
                public IHTMLInputElement_notimpl<>,
                public IHTMLSelectElement_notimpl<>,
                public IHTMLOptionElement_notimpl<>,
                public IHTMLFormElement_notimpl<>,
                public IHTMLLabelElement_notimpl<>,
                public IHTMLControlElement_notimpl<>,
                public IServiceProvider_notimpl<> {
public:
    // tag as written in the page ("input", "html"); tagName answers it in capitals.
    static standin_ptr<element> create(const std::wstring& tag);

    HRESULT internal_query_interface(REFIID riid, void** object) noexcept;
    LONG node_type() const noexcept override { return element_type; }

    // --- test side: what the page says ---
    void set_tag(const std::wstring& tag);
    std::wstring tag() const { return tag_; }
    bool is(const wchar_t* lower_tag) const noexcept { return lower_tag_ == lower_tag; }
    void set(const std::wstring& name, const std::wstring& value);   // a string attribute
    void set(const std::wstring& name, const VARIANT& value);
    // Adds an attribute without looking for one of the same name (the parser's attributes are
    // already distinct).
    void append_attribute(const std::wstring& name, const std::wstring& value);
    void remove(const std::wstring& name);
    bool has(const std::wstring& name) const;
    // The stored value (VT_NULL when missing), compared without regard to case.
    hvcom::variant_owner get(const std::wstring& name) const;
    // A string attribute's text; empty when missing or not a string.
    std::wstring text_attribute(const std::wstring& name) const;
    std::wstring outer_html() const;
    // Appends a text node with this text.
    void append_text(const std::wstring& text);
    // "INPUT id=user name=login" (tag, then id and name when present): names the element in
    // the event record and in test messages.
    std::wstring describe() const;

    // --- test side: what HTML cannot say ---
    // The layout box (offsets, accessibility location); without one the element has the default
    // box of its kind, or none when it is not rendered (page_model.h).
    void set_box(LONG left, LONG top, LONG width, LONG height);
    void clear_box() { has_box_ = false; }
    box layout() const;
    // The form the parser associated the element with when no FORM encloses it (a FORM opened
    // inside a table, for instance); null for none.
    void set_form(element* form);
    // The FORM this control belongs to: the enclosing one, else the associated one, else null.
    element* form_owner() const;
    // A SELECT's options in order; an OPTION's SELECT.
    std::vector<element*> options() const;
    element* select_of() const;
    // The index SELECT answers (page_model.h: the browser's defaults), or an option chosen as
    // the user would; -1 clears the selection.
    LONG selected_index() const;
    void choose(LONG index);
    // INPUT type as the browser reports it: lower case, "text" for a missing or unknown type.
    std::wstring input_type() const;
    // For FRAME and IFRAME elements: the frame's browser (no reference), set by the document.
    browser* frame_browser() const noexcept { return frame_browser_; }
    int event_sink_count(const std::wstring& type) const { return sinks_.count(type); }

    // --- the page's own behaviour, also used by the document and the browser ---
    // focus() as the page does it: false (and nothing changes) when the element cannot take the
    // focus (not rendered, disabled).
    bool take_focus();
    // click() and its default action: a submit or image INPUT (or a BUTTON of type submit)
    // submits its form; a check box toggles, a radio button is checked.
    void activate();
    // A key typed into the element (the page window got WM_KEYDOWN / WM_KEYUP for it); Enter in
    // a text field submits the form implicitly (page_model.h).
    void key(UINT message, WPARAM virtual_key);
    // Submits this FORM: raises "onsubmit" when asked (a sink may cancel), then records it.
    void submit_form(element* submitter, bool raise_event);

    // IHTMLElement
    HRESULT STDMETHODCALLTYPE setAttribute(BSTR strAttributeName, VARIANT AttributeValue, LONG lFlags) override;
    HRESULT STDMETHODCALLTYPE getAttribute(BSTR strAttributeName, LONG lFlags, VARIANT* AttributeValue) override;
    HRESULT STDMETHODCALLTYPE removeAttribute(BSTR strAttributeName, LONG lFlags, VARIANT_BOOL* pfSuccess) override;
    HRESULT STDMETHODCALLTYPE get_className(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE get_id(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE get_tagName(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE get_parentElement(IHTMLElement** p) override;
    HRESULT STDMETHODCALLTYPE get_document(IDispatch** p) override;
    HRESULT STDMETHODCALLTYPE get_offsetLeft(LONG* p) override;
    HRESULT STDMETHODCALLTYPE get_offsetTop(LONG* p) override;
    HRESULT STDMETHODCALLTYPE get_offsetWidth(LONG* p) override;
    HRESULT STDMETHODCALLTYPE get_offsetHeight(LONG* p) override;
    HRESULT STDMETHODCALLTYPE get_innerText(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE get_outerHTML(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE click() override;

    // IHTMLElement2 (focus and blur also IHTMLControlElement's)
    HRESULT STDMETHODCALLTYPE focus() override;
    HRESULT STDMETHODCALLTYPE blur() override;
    HRESULT STDMETHODCALLTYPE attachEvent(BSTR event, IDispatch* pDisp, VARIANT_BOOL* pfResult) override;
    HRESULT STDMETHODCALLTYPE detachEvent(BSTR event, IDispatch* pDisp) override;
    // The elements below this one with that tag ("*": all), in document order.
    HRESULT STDMETHODCALLTYPE getElementsByTagName(BSTR v, IHTMLElementCollection** pelColl) override;

    // IHTMLInputElement, IHTMLSelectElement, IHTMLOptionElement, IHTMLFormElement share these
    HRESULT STDMETHODCALLTYPE get_type(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE put_value(BSTR v) override;
    HRESULT STDMETHODCALLTYPE get_value(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE get_name(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE get_form(IHTMLFormElement** p) override;
    HRESULT STDMETHODCALLTYPE get_length(LONG* p) override;
    HRESULT STDMETHODCALLTYPE item(VARIANT name, VARIANT index, IDispatch** pdisp) override;

    // IHTMLInputElement
    HRESULT STDMETHODCALLTYPE put_checked(VARIANT_BOOL v) override;
    HRESULT STDMETHODCALLTYPE get_checked(VARIANT_BOOL* p) override;

    // IHTMLSelectElement
    HRESULT STDMETHODCALLTYPE get_multiple(VARIANT_BOOL* p) override;
    HRESULT STDMETHODCALLTYPE put_selectedIndex(LONG v) override;
    HRESULT STDMETHODCALLTYPE get_selectedIndex(LONG* p) override;

    // IHTMLOptionElement
    HRESULT STDMETHODCALLTYPE get_selected(VARIANT_BOOL* p) override;
    HRESULT STDMETHODCALLTYPE get_index(LONG* p) override;
    HRESULT STDMETHODCALLTYPE get_text(BSTR* p) override;

    // IHTMLFormElement
    HRESULT STDMETHODCALLTYPE get_action(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE get_method(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE get_elements(IDispatch** p) override;
    HRESULT STDMETHODCALLTYPE submit() override;

    // IHTMLLabelElement
    HRESULT STDMETHODCALLTYPE get_htmlFor(BSTR* p) override;

    // IServiceProvider: IID_IAccessible (the element's accessible object); any other service is
    // the document's.
    HRESULT STDMETHODCALLTYPE QueryService(REFGUID guidService, REFIID riid, void** ppvObject) override;

protected:
    std::wstring node_name() const override;

private:
    friend class document;
    using attribute = std::pair<std::wstring, hvcom::variant_owner>;
    attribute* find(const std::wstring& name, bool case_sensitive);
    const attribute* find(const std::wstring& name, bool case_sensitive) const;
    // The elements below this one with that tag ("*": all), in document order.
    void collect(const std::wstring& lower_tag, std::vector<element*>& found) const;
    bool rendered() const;
    box default_box() const;
    std::vector<element*> form_controls() const;
    element* default_button() const;
    void record(int kind, const std::wstring& value) const;
    void set_checked(bool checked);
    bool answers(REFIID riid) const noexcept;
    LONG index_in_select() const;
    bool is_selected_option() const;

    std::wstring tag_;
    std::wstring lower_tag_;
    std::vector<attribute> attributes_;
    bool has_box_ = false;
    box box_;
    hvcom::com_ptr<node> form_;   // associated form (never an ancestor of this element)
    bool selection_cleared_ = false;
    event_sinks sinks_;
    browser* frame_browser_ = nullptr;
};

// True for the tags that have no end tag and no children (INPUT, BR, IMG ...).
bool is_void_tag(const std::wstring& lower_tag) noexcept;

} // namespace ie_standin
