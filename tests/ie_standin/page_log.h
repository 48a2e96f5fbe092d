#pragma once
// What was done to a stand-in page through its object model, in order: values and states set,
// focus moves, clicks, submits and keys. A page and all its frames share one record, so a test
// reads a fill-in and its submit back in the order they happened, whichever frame they were in.
//
// The record holds no reference on the elements: `target` is for comparing identities only
// (same_target), `element` names the element in test messages.
#include <windows.h>

#include <string>
#include <vector>

namespace ie_standin {

class element;

struct page_event {
    enum kind_t {
        focus,      // the element took the focus (focus(), or the page's own move)
        set_value,     // put_value: `value` is the text written
        set_checked,   // put_checked or a click on a box: "1" checked, "0" cleared
        set_selected,  // put_selectedIndex or put_value of a SELECT: `value` is the index in decimal
        click,      // click(), or the default button of an implicit submission
        submit,     // a FORM was submitted: `element` is the form, `value` the submitter's description
        keydown,    // WM_KEYDOWN reached the focused element: `value` is the virtual key in decimal
        keyup,      // WM_KEYUP
    };
    kind_t kind;
    const element* target = nullptr;
    std::wstring element;   // element::describe()
    std::wstring value;
    std::wstring url;       // the URL of the element's document

    bool same_target(const void* e) const noexcept { return target == e; }
};

const wchar_t* kind_name(page_event::kind_t kind) noexcept;

class page_log {
public:
    void add(page_event e) { events_.push_back(std::move(e)); }
    const std::vector<page_event>& events() const noexcept { return events_; }
    void clear() noexcept { events_.clear(); }
    // One line per event: "value INPUT id=user name=login = bob", "submit FORM id=f = INPUT ...".
    std::wstring text() const;
    // Only the events of one kind, as text lines.
    std::vector<std::wstring> lines(page_event::kind_t kind) const;

private:
    std::vector<page_event> events_;
};

} // namespace ie_standin
