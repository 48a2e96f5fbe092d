#pragma once
// The browser of the stand-in: IWebBrowser2 with a property bag and a record of Navigate calls,
// a connection point container with the DWebBrowserEvents2 point, and IServiceProvider.
//
// Events reach every advised sink through IDispatch::Invoke with DISPATCH_METHOD and the
// arguments as the browser packs them: in reverse order (the last argument at index 0), the
// [in, out] ones as by-reference variants (VT_BYREF | VT_VARIANT, the cancel flag VT_BYREF |
// VT_BOOL); BeforeNavigate2's post data is referenced twice, and an absent target frame name or
// headers text is a null BSTR. The point holds one reference on each sink from Advise to Unadvise, and one more
// for each sink while an event is being delivered, so a sink may unadvise from inside an event.
//
// Navigate only records the call; a test that wants the navigation to go on raises its events
// (before_navigate2, document_complete ...) and shows the new document itself. The events of a
// frame carry the frame's own browser object (another browser) as their first argument but
// travel through the top-level browser's point, as in the browser.
//
// A frame's browser (made by document::add_frame) answers TopLevelContainer VARIANT_FALSE and,
// as its Parent, the document that contains the frame; the top-level browser answers
// VARIANT_TRUE and itself. A frame of another site refuses get_Document with E_ACCESSDENIED.
// create_windows() gives the top-level browser the browser's window chain (browser_windows.h):
// its page window is what the documents' IOleWindow answers, and the keys posted to it reach
// the page's focused element.
#include "tests/ie_standin/browser_windows.h"
#include "tests/ie_standin/document.h"
#include "tests/ie_standin/faults.h"
#include "tests/ie_standin/notimpl_bases.h"
#include "tests/ie_standin/standin_object.h"
#include "support/com/variant.h"

#include <exdispid.h>
#include <shlguid.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ie_standin {

class browser : public standin_root,
                public IWebBrowser2_notimpl<>,
                public IConnectionPointContainer_notimpl<>,
                public IServiceProvider_notimpl<> {
public:
    static standin_ptr<browser> create();
    browser();
    ~browser();

    HRESULT internal_query_interface(REFIID riid, void** object) noexcept;

    // --- test side: content ---
    // The browser now shows d (null: no document); LocationURL becomes the document's URL.
    void show(hvcom::com_object<document>* d);
    hvcom::com_object<document>* current_document() const { return document_.get(); }
    void set_location(const std::wstring& url) { location_ = url; }
    // This browser as the first argument of its own events.
    IDispatch* dispatch() { return static_cast<IWebBrowser2*>(this); }

    // --- test side: frames ---
    bool is_frame() const noexcept { return container_ != nullptr || frame_element_ != nullptr; }
    // For a frame's browser: the document that holds the frame and the FRAME or IFRAME element
    // (null once that document is gone).
    document* container() const noexcept { return container_; }
    element* frame_element() const noexcept { return frame_element_; }
    // A frame of another site refuses get_Document (E_ACCESSDENIED, null).
    void set_accessible(bool accessible) { accessible_ = accessible; }
    bool accessible() const noexcept { return accessible_; }
    fault_table& faults() noexcept { return faults_; }

    // --- test side: windows ---
    // Creates the browser's window chain with this caption (an empty one: the document's title
    // followed by " - Windows Internet Explorer"); the browser owns it from then on.
    browser_windows& create_windows(const std::wstring& caption = L"");
    browser_windows* windows() const noexcept { return windows_.get(); }
    // The page window got a key message: it reaches the focused element of the document shown.
    void deliver_key(UINT message, WPARAM virtual_key);

    // --- test side: events (source: the browser that navigates, this one or a frame's) ---
    // Answers whether a sink set the cancel flag.
    bool before_navigate2(IDispatch* source, const std::wstring& url, LONG flags = 0,
                          const std::wstring& target_frame = L"", const std::wstring& headers = L"");
    void navigate_complete2(IDispatch* source, const std::wstring& url);
    void document_complete(IDispatch* source, const std::wstring& url);
    void progress_change(LONG progress, LONG progress_max);
    void window_state_changed(DWORD flags, DWORD valid_mask);
    void quit();
    // Any event with any argument block (null allowed), for malformed events.
    void fire(DISPID id, DISPPARAMS* params);
    int sink_count() const { return static_cast<int>(sinks_.size()); }
    int advise_calls() const { return advise_calls_; }

    // --- test side: Navigate record ---
    struct navigate_call {
        std::wstring url;
        // The type of each variant as it was passed (VT_BYREF | VT_VARIANT for forwarded event
        // arguments, VT_EMPTY for a null pointer) and its value with the references followed.
        VARTYPE flags_vt = VT_EMPTY, target_vt = VT_EMPTY, post_vt = VT_EMPTY, headers_vt = VT_EMPTY;
        hvcom::variant_owner flags, target, post, headers;
    };
    const std::vector<navigate_call>& navigations() const { return navigations_; }
    void fail_navigate(HRESULT hr) { navigate_result_ = hr; }

    // --- test side: property bag ---
    bool has_property(const std::wstring& name) const { return properties_.count(name) != 0; }
    hvcom::variant_owner property(const std::wstring& name) const;
    void fail_put_property(HRESULT hr) { put_property_result_ = hr; }

    // IWebBrowser
    HRESULT STDMETHODCALLTYPE Navigate(BSTR URL, VARIANT* Flags, VARIANT* TargetFrameName, VARIANT* PostData,
                                       VARIANT* Headers) override;
    HRESULT STDMETHODCALLTYPE get_Parent(IDispatch** ppDisp) override;
    HRESULT STDMETHODCALLTYPE get_Document(IDispatch** ppDisp) override;
    HRESULT STDMETHODCALLTYPE get_TopLevelContainer(VARIANT_BOOL* pBool) override;
    HRESULT STDMETHODCALLTYPE get_LocationURL(BSTR* LocationURL) override;

    // IWebBrowserApp
    HRESULT STDMETHODCALLTYPE get_HWND(SHANDLE_PTR* pHWND) override;

    HRESULT STDMETHODCALLTYPE PutProperty(BSTR Property, VARIANT vtValue) override;
    HRESULT STDMETHODCALLTYPE GetProperty(BSTR Property, VARIANT* pvtValue) override;

    // IConnectionPointContainer
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override;

    // IServiceProvider
    HRESULT STDMETHODCALLTYPE QueryService(REFGUID guidService, REFIID riid, void** ppvObject) override;

private:
    // The DWebBrowserEvents2 point: part of the browser, its references are the browser's.
    class events_point : public IConnectionPoint_notimpl<> {
    public:
        explicit events_point(browser& owner) : owner_(owner) {}
        STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
        STDMETHODIMP_(ULONG) AddRef() override;
        STDMETHODIMP_(ULONG) Release() override;
        HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* pIID) override;
        HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override;
        HRESULT STDMETHODCALLTYPE Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override;
        HRESULT STDMETHODCALLTYPE Unadvise(DWORD dwCookie) override;

    private:
        browser& owner_;
    };

    friend class document;
    hvcom::com_ptr<hvcom::com_object<document>> document_;
    document* container_ = nullptr;       // a frame's containing document, no reference
    element* frame_element_ = nullptr;    // a frame's FRAME or IFRAME element, no reference
    bool accessible_ = true;
    fault_table faults_;
    std::unique_ptr<browser_windows> windows_;
    std::wstring location_;
    events_point point_;
    std::vector<std::pair<DWORD, hvcom::com_ptr<IDispatch>>> sinks_;
    DWORD next_cookie_ = 1;
    int advise_calls_ = 0;
    std::vector<navigate_call> navigations_;
    HRESULT navigate_result_ = S_OK;
    std::map<std::wstring, hvcom::variant_owner> properties_;
    HRESULT put_property_result_ = S_OK;
};

} // namespace ie_standin
