#pragma once
// A page document of the stand-in: IHTMLDocument2, IHTMLDocument3, IHTMLDOMNode (the document
// node, nodeType 9), IServiceProvider (SID_SWebBrowserApp: the browser that shows it),
// IOleContainer (its frames' browsers and other embedded objects) and IOleWindow (the page
// window). page_model.h describes what each call answers.
//
// The document owns its window, its tree, the browsers of its frames and the record of what was
// done to the page (shared with its frames); window, tree nodes and frame browsers point back to
// it without a reference, as the browser's own objects do not keep each other alive in a cycle.
#include "tests/ie_standin/element.h"
#include "tests/ie_standin/faults.h"
#include "tests/ie_standin/notimpl_bases.h"
#include "tests/ie_standin/page_log.h"
#include "tests/ie_standin/standin_object.h"
#include "tests/ie_standin/window.h"

#include <memory>
#include <string>
#include <vector>

namespace ie_standin {

class browser;

class document : public standin_root,
                 public IHTMLDocument2_notimpl<>,
                 public IHTMLDocument3_notimpl<>,
                 public IHTMLDOMNode_notimpl<>,
                 public IServiceProvider_notimpl<>,
                 public IOleContainer_notimpl<>,
                 public IOleWindow_notimpl<> {
public:
    // An empty page: a root element "html" without children, no active element.
    // ready_state: "uninitialized", "loading", "interactive" or "complete".
    static standin_ptr<document> create(const std::wstring& url, const std::wstring& ready_state = L"complete");
    ~document();

    HRESULT internal_query_interface(REFIID riid, void** object) noexcept;

    // --- test side: state ---
    void set_ready_state(const std::wstring& state) { ready_state_ = state; }
    void set_url(const std::wstring& url) { url_ = url; }
    const std::wstring& url() const { return url_; }
    hvcom::com_object<window>* page_window() const { return window_.get(); }
    hvcom::com_object<element>* root() const { return root_.get(); }
    // Makes e the root element (the parser's "html"); comments around it come with add_comment.
    void set_root(element* e);
    void add_comment(const std::wstring& text, bool before_root);
    element* body() const;
    void set_active_element(IHTMLElement* e) { active_ = e; }
    IHTMLElement* active_element() const { return active_.get(); }
    // The element that has the keyboard focus: the active element, followed into the frame whose
    // element is active, and so on (null when nothing has it).
    element* focused_element() const;
    // What the user does when clicking into the page: e takes the focus and the page window
    // raises "onfocus" (the browser raises it when the page gains the focus); false when e
    // cannot take the focus.
    bool user_focus(element* e);
    // From now on get_parentWindow fails, as for a document whose window refuses access.
    void drop_window();
    // The browser that shows the document (a frame's own browser for a frame), or null.
    browser* shown_by() const noexcept { return browser_; }
    // The top-level browser above this document, or null.
    browser* top_browser() const noexcept;
    // The page window handle IOleWindow::GetWindow answers: set here, else the top-level
    // browser's page window (browser::create_windows), else none (E_FAIL).
    void set_window_handle(HWND hwnd) { hwnd_ = hwnd; }
    HWND window_handle() const noexcept;

    // --- test side: elements, in document order ---
    std::vector<element*> elements(const std::wstring& tag = L"*") const;
    element* element_by_id(const std::wstring& id) const;
    element* element_by_name(const std::wstring& name) const;

    // --- test side: frames and embedded objects, in document order ---
    // A frame: frame_element (FRAME or IFRAME, in this document's tree) shows content through a
    // browser of its own, which the document keeps; accessible false makes that browser refuse
    // get_Document as for a frame of another site. The frame's document joins this page's record.
    browser* add_frame(element* frame_element, hvcom::com_object<document>* content, bool accessible = true);
    // An embedded object that is not a browser (OBJECT, EMBED, APPLET): IUnknown and IDispatch only.
    void add_embedded_object();
    std::vector<browser*> frames() const;

    // What was done to this page and its frames (page_log.h).
    page_log& log() const { return *log_; }
    fault_table& faults() noexcept { return faults_; }

    // IHTMLDocument2
    HRESULT STDMETHODCALLTYPE get_all(IHTMLElementCollection** p) override;
    HRESULT STDMETHODCALLTYPE get_body(IHTMLElement** p) override;
    HRESULT STDMETHODCALLTYPE get_activeElement(IHTMLElement** p) override;
    HRESULT STDMETHODCALLTYPE get_forms(IHTMLElementCollection** p) override;
    HRESULT STDMETHODCALLTYPE get_title(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE get_readyState(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE get_URL(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE get_parentWindow(IHTMLWindow2** p) override;

    // IHTMLDocument3 (get_childNodes is also IHTMLDOMNode's)
    HRESULT STDMETHODCALLTYPE get_documentElement(IHTMLElement** p) override;
    HRESULT STDMETHODCALLTYPE getElementById(BSTR v, IHTMLElement** pel) override;
    HRESULT STDMETHODCALLTYPE getElementsByTagName(BSTR v, IHTMLElementCollection** pelColl) override;

    // IHTMLDOMNode
    HRESULT STDMETHODCALLTYPE get_nodeType(LONG* p) override;
    HRESULT STDMETHODCALLTYPE get_parentNode(IHTMLDOMNode** p) override;
    HRESULT STDMETHODCALLTYPE hasChildNodes(VARIANT_BOOL* fChildren) override;
    HRESULT STDMETHODCALLTYPE get_childNodes(IDispatch** p) override;
    HRESULT STDMETHODCALLTYPE get_nodeName(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE get_nodeValue(VARIANT* p) override;
    HRESULT STDMETHODCALLTYPE get_firstChild(IHTMLDOMNode** p) override;
    HRESULT STDMETHODCALLTYPE get_lastChild(IHTMLDOMNode** p) override;

    // IServiceProvider
    HRESULT STDMETHODCALLTYPE QueryService(REFGUID guidService, REFIID riid, void** ppvObject) override;

    // IOleContainer
    HRESULT STDMETHODCALLTYPE EnumObjects(DWORD grfFlags, IEnumUnknown** ppenum) override;
    HRESULT STDMETHODCALLTYPE LockContainer(WINBOOL fLock) override;

    // IOleWindow
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* phwnd) override;

private:
    friend class browser;
    struct frame_entry {
        standin_ptr<element> frame_element;
        standin_ptr<browser> frame;
    };
    HRESULT collection(const std::wstring& tag, IHTMLElementCollection** p);
    std::wstring title_text() const;

    browser* browser_ = nullptr;   // the browser that shows the document, no reference
    std::wstring url_;
    std::wstring ready_state_;
    standin_ptr<window> window_;
    standin_ptr<element> root_;
    std::vector<hvcom::com_ptr<node>> children_;   // comments and the root, in order
    hvcom::com_ptr<IHTMLElement> active_;
    std::vector<frame_entry> frames_;
    std::vector<hvcom::com_ptr<IUnknown>> embeddings_;   // frames' browsers and other objects
    std::shared_ptr<page_log> log_;
    fault_table faults_;
    HWND hwnd_ = nullptr;
};

} // namespace ie_standin
