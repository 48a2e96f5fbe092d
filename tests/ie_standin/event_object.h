#pragma once
// The event object that the browser hands to attachEvent sinks: its type is the event's name
// without "on" ("load", "beforeunload", "focus"), its source the element the event concerns.
#include "tests/ie_standin/notimpl_bases.h"
#include "tests/ie_standin/standin_object.h"
#include "support/com/variant.h"

#include <string>

namespace ie_standin {

class event_object : public standin_root, public IHTMLEventObj_notimpl<> {
public:
    static standin_ptr<event_object> create(const std::wstring& type, IHTMLElement* source);

    HRESULT internal_query_interface(REFIID riid, void** object) noexcept;

    HRESULT STDMETHODCALLTYPE get_srcElement(IHTMLElement** p) override;
    HRESULT STDMETHODCALLTYPE get_type(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE put_returnValue(VARIANT v) override;
    HRESULT STDMETHODCALLTYPE get_returnValue(VARIANT* p) override;

private:
    std::wstring type_;
    hvcom::com_ptr<IHTMLElement> source_;
    hvcom::variant_owner return_value_;
};

} // namespace ie_standin
