#pragma once
// The page window of a stand-in document: IHTMLWindow2 and IHTMLWindow3 with attachEvent and
// detachEvent.
//
// As in the browser, attachEvent takes a reference on the sink and answers VARIANT_TRUE for an
// event the window raises (VARIANT_FALSE and S_OK for any other name); the same sink may be
// attached twice and is then called twice; detachEvent removes one attachment and releases it.
// fire() calls the sinks of one event as event_sinks.h describes.
#include "tests/ie_standin/event_sinks.h"
#include "tests/ie_standin/faults.h"
#include "tests/ie_standin/notimpl_bases.h"
#include "tests/ie_standin/standin_object.h"

#include <string>

namespace ie_standin {

class document;

class window : public standin_root, public IHTMLWindow2_notimpl<>, public IHTMLWindow3_notimpl<> {
public:
    HRESULT internal_query_interface(REFIID riid, void** object) noexcept;

    // Test side.
    // Raises the event "on" + type; answers the number of sinks called.
    int fire(const std::wstring& type, IHTMLElement* source = nullptr) { return sinks_.fire(type, source); }
    // Attachments to "on" + type (the same sink counts once per attachment).
    int sink_count(const std::wstring& type) const { return sinks_.count(type); }
    int sink_count() const { return sinks_.count(); }
    // Sinks that wrote into the result, exception or argument-error outputs of Invoke.
    int outputs_written() const { return sinks_.outputs_written(); }
    fault_table& faults() noexcept { return faults_; }

    // IHTMLWindow2
    HRESULT STDMETHODCALLTYPE get_document(IHTMLDocument2** p) override;

    // IHTMLWindow3
    HRESULT STDMETHODCALLTYPE attachEvent(BSTR event, IDispatch* pDisp, VARIANT_BOOL* pfResult) override;
    HRESULT STDMETHODCALLTYPE detachEvent(BSTR event, IDispatch* pDisp) override;

private:
    friend class document;
    document* document_ = nullptr;   // the owner; cleared when it goes
    event_sinks sinks_;
    fault_table faults_;
};

} // namespace ie_standin
