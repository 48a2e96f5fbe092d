#pragma once
// A browser helper object sited in a stand-in browser that shows one page, with tracing into
// a recording storage. The object is a CExtensionImpl that also notes which lifecycle
// operations ran, so a test sees the routing of events without the bodies' own effects.
#include "include_extension/ExtensionImpl.h"
#include "support/com/module_globals.h"
#include "tests/ie_standin/browser.h"
#include "tests/trace/trace_fixture.h"

#include <string>
#include <vector>

class recording_extension : public CExtensionImpl {
public:
    std::vector<std::string> calls;
    IUnknown* loaded_browser = nullptr;    // identities seen by OnLoad / OnUnload (no reference)
    IUnknown* loaded_document = nullptr;

    HRESULT STDMETHODCALLTYPE Initialize() override;
    HRESULT STDMETHODCALLTYPE Uninitialize() override;
    HRESULT STDMETHODCALLTYPE OnLoad(IWebBrowser2* browser, IHTMLDocument2* document) override;
    HRESULT STDMETHODCALLTYPE OnUnload(IWebBrowser2* browser, IHTMLDocument2* document) override;
    HRESULT STDMETHODCALLTYPE OnActivate() override;
    HRESULT STDMETHODCALLTYPE OnDeactivate() override;
    HRESULT STDMETHODCALLTYPE OnQuickLink(IWebBrowser2* browser, BSTR url, BSTR* new_url) override;

    void set_active(bool active) { m_fActive = active; }
    void set_agent_valid(bool valid) { m_fAgentValid = valid; }
    DWORD cookie() const { return m_dwAdviseCookie; }
    IUnknown* site() const { return m_punkWebBrowser.get(); }

private:
    void note_pair(IWebBrowser2* browser, IHTMLDocument2* document);
};

using extension_ptr = hvcom::com_ptr<hvcom::com_object<recording_extension>>;
extension_ptr make_extension();

class ExtensionTest : public tracetest::TracingOn {
protected:
    void SetUp() override;
    void TearDown() override;

    IObjectWithSite* site_part() { return static_cast<IObjectWithSite*>(ext_.get()); }
    IDispatch* sink() { return static_cast<IDispatch*>(ext_.get()); }
    IUnknown* identity() { return static_cast<IObjectWithSite*>(ext_.get()); }
    hvcom::com_object<ie_standin::window>* page_window() { return page_->page_window(); }

    void sit();
    // What the browser does when the tab closes: "beforeunload" on the page, OnQuit, SetSite(NULL).
    void close_tab();
    // An event delivered straight to the object; its outputs must stay untouched.
    void invoke(DISPID id, DISPPARAMS* params);
    // The page's window raises an event of this type on the object's attachment.
    void page_event(const wchar_t* type, IHTMLElement* source = nullptr) { page_window()->fire(type, source); }
    bool traced(char type, const std::wstring& fragment) const;
    // An error record "[<line> : <source>] <expression>" (after its code) was written.
    bool traced_failure(const std::wstring& source, const std::wstring& expression) const;
    bool marker_set(ie_standin::document* d) const;

    LONG objects_before_ = 0;
    LONG standins_before_ = 0;
    ie_standin::standin_ptr<ie_standin::browser> browser_;
    ie_standin::standin_ptr<ie_standin::document> page_;
    extension_ptr ext_;
    bool closed_ = false;
};
