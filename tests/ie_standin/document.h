#pragma once
// A page document of the stand-in: IHTMLDocument2 (ready state, URL, parent window, active
// element), IHTMLDocument3 (root element) and IServiceProvider, whose SID_SWebBrowserApp
// service is the browser that shows the document.
//
// The document owns its window and its root element ("html"); window and browser point back to
// it without a reference, as the browser's own objects do not keep each other alive in a cycle.
#include "tests/ie_standin/element.h"
#include "tests/ie_standin/notimpl_bases.h"
#include "tests/ie_standin/standin_object.h"
#include "tests/ie_standin/window.h"

#include <string>

namespace ie_standin {

class browser;

class document : public standin_root,
                 public IHTMLDocument2_notimpl<>,
                 public IHTMLDocument3_notimpl<>,
                 public IServiceProvider_notimpl<> {
public:
    // ready_state: "uninitialized", "loading", "interactive" or "complete".
    static standin_ptr<document> create(const std::wstring& url, const std::wstring& ready_state = L"complete");
    ~document();

    HRESULT internal_query_interface(REFIID riid, void** object) noexcept;

    // Test side.
    void set_ready_state(const std::wstring& state) { ready_state_ = state; }
    void set_url(const std::wstring& url) { url_ = url; }
    const std::wstring& url() const { return url_; }
    hvcom::com_object<window>* page_window() const { return window_.get(); }
    hvcom::com_object<element>* root() const { return root_.get(); }
    void set_active_element(IHTMLElement* e) { active_ = e; }
    // From now on get_parentWindow fails, as for a document whose window refuses access.
    void drop_window();

    // IHTMLDocument2
    HRESULT STDMETHODCALLTYPE get_activeElement(IHTMLElement** p) override;
    HRESULT STDMETHODCALLTYPE get_readyState(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE get_URL(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE get_parentWindow(IHTMLWindow2** p) override;

    // IHTMLDocument3
    HRESULT STDMETHODCALLTYPE get_documentElement(IHTMLElement** p) override;

    // IServiceProvider
    HRESULT STDMETHODCALLTYPE QueryService(REFGUID guidService, REFIID riid, void** ppvObject) override;

private:
    friend class browser;
    IUnknown* browser_ = nullptr;   // the browser that shows the document, no reference
    std::wstring url_;
    std::wstring ready_state_;
    standin_ptr<window> window_;
    standin_ptr<element> root_;
    hvcom::com_ptr<IHTMLElement> active_;
};

} // namespace ie_standin
