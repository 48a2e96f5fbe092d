#pragma once
// The attachEvent sinks of one window or element, as the browser keeps them: attaching takes a
// reference on the sink, the same sink may be attached twice and is then called twice, detaching
// removes one attachment and releases it. fire() calls the sinks of one event in the order they
// were attached, each through IDispatch::Invoke with DISPID 0, DISPATCH_METHOD and one argument,
// the event object (VT_DISPATCH), holding a reference on every sink for the whole round so that
// a sink may detach itself while it runs.
#include "tests/ie_standin/event_object.h"
#include "tests/ie_standin/faults.h"

#include <string>
#include <utility>
#include <vector>

namespace ie_standin {

class event_sinks {
public:
    // name: "onload", "onclick" ... (compared without regard to case).
    void attach(const std::wstring& name, IDispatch* sink);
    // Removes the first attachment of this sink (by COM identity) to the event; false if none.
    bool detach(const std::wstring& name, IDispatch* sink);
    // Raises "on" + type; answers the number of sinks called. The event object is handed back
    // through `event` when asked for (to read returnValue).
    int fire(const std::wstring& type, IHTMLElement* source, LONG key_code = 0,
             standin_ptr<event_object>* event = nullptr);
    // attachEvent and detachEvent as the browser answers them, after the object's injected
    // failures: VARIANT_TRUE and a reference on the sink for an event that `raises` accepts
    // (given the name in lower case), VARIANT_FALSE and S_OK for any other; E_INVALIDARG
    // without a name or a sink.
    HRESULT attach_event(fault_table& faults, BSTR event, IDispatch* sink, VARIANT_BOOL* result,
                         bool (*raises)(const std::wstring& name)) noexcept;
    HRESULT detach_event(fault_table& faults, BSTR event, IDispatch* sink) noexcept;
    int count(const std::wstring& type) const;
    int count() const { return static_cast<int>(sinks_.size()); }
    // Sinks that wrote into the result, exception or argument-error outputs of Invoke.
    int outputs_written() const { return outputs_written_; }

private:
    std::vector<std::pair<std::wstring, hvcom::com_ptr<IDispatch>>> sinks_;
    int outputs_written_ = 0;
};

std::wstring lower_text(std::wstring text);

} // namespace ie_standin
