#pragma once
// The event object that the browser hands to attachEvent sinks: its type is the event's name
// without "on" ("load", "beforeunload", "focus", "click", "submit", "keydown"), its source the
// element the event concerns (null for window events without one), its key code the virtual key
// of a key event (0 otherwise). A sink cancels the event's default action by setting
// returnValue to VARIANT_FALSE.
#include "tests/ie_standin/notimpl_bases.h"
#include "tests/ie_standin/standin_object.h"
#include "support/com/variant.h"

#include <string>

namespace ie_standin {

class event_object : public standin_root, public IHTMLEventObj_notimpl<> {
public:
    static standin_ptr<event_object> create(const std::wstring& type, IHTMLElement* source, LONG key_code = 0);

    HRESULT internal_query_interface(REFIID riid, void** object) noexcept;

    // A sink set returnValue to VARIANT_FALSE.
    bool cancelled() const noexcept;

    HRESULT STDMETHODCALLTYPE get_srcElement(IHTMLElement** p) override;
    HRESULT STDMETHODCALLTYPE get_type(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE get_keyCode(LONG* p) override;
    HRESULT STDMETHODCALLTYPE put_returnValue(VARIANT v) override;
    HRESULT STDMETHODCALLTYPE get_returnValue(VARIANT* p) override;

private:
    std::wstring type_;
    hvcom::com_ptr<IHTMLElement> source_;
    LONG key_code_ = 0;
    hvcom::variant_owner return_value_;
};

} // namespace ie_standin
