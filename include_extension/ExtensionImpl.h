#pragma once
// The browser helper object: one per tab. The browser hands it the tab's top-level browser as
// its site; it listens to the browser's DWebBrowserEvents2 and, once per document, to the page
// window's "onload", "onbeforeunload" and "onfocus", and turns them into its lifecycle
// operations. A navigation to a quick link is cancelled and redirected to the link's URL.
//
// References it holds on itself: one while connected to the browser's events (dropped on the
// browser's OnQuit), one while a document's window has its handlers attached (dropped when they
// are detached at "beforeunload", or by Uninitialize), and one for the length of every Invoke.
#include "agent/ie8comm.h"
#include "include_extension/IEventsListener.h"
#include "include_extension/dontprompt_list.h"
#include "include_extension/page_state_cache.h"
#include "include_extension/pending_requests.h"
#include "support/com/com_ptr.h"
#include "support/com/object.h"

#include <windows.h>
#include <exdisp.h>
#include <mshtml.h>
#include <ocidl.h>

#include <cstdint>
#include <string>

struct recognition_t;

// Names of the marker on a document's root element and of the quick-link profile on the browser.
#define COOKIE_HTMLADVISED L"hvieagent_htmladvised"
#define COOKIE_HVPROFILEID L"hvffagent_profileid"

class CExtensionImpl : public hvcom::object_root,
                       public IObjectWithSite,
                       public IDispatch,
                       public IEventsListener,
                       public ffagent_window::ie8comm_t {
public:
    CExtensionImpl();
    // Not virtual: the wrappers delete the object, and the lifecycle slots follow GetSite.
    ~CExtensionImpl();

    HRESULT internal_query_interface(REFIID riid, void** object) noexcept;

    // IObjectWithSite
    HRESULT STDMETHODCALLTYPE SetSite(IUnknown* site) override;
    HRESULT STDMETHODCALLTYPE GetSite(REFIID riid, void** site) override;

    // Lifecycle: each returns S_OK whatever happens inside.
    virtual HRESULT STDMETHODCALLTYPE Initialize();
    virtual HRESULT STDMETHODCALLTYPE Uninitialize();
    virtual HRESULT STDMETHODCALLTYPE OnLoad(IWebBrowser2* browser, IHTMLDocument2* document);
    virtual HRESULT STDMETHODCALLTYPE OnUnload(IWebBrowser2* browser, IHTMLDocument2* document);
    virtual HRESULT STDMETHODCALLTYPE OnActivate();
    virtual HRESULT STDMETHODCALLTYPE OnDeactivate();
    // new_url stays null unless the navigation is to be redirected.
    virtual HRESULT STDMETHODCALLTYPE OnQuickLink(IWebBrowser2* browser, BSTR url, BSTR* new_url);

    // IDispatch: the sink of the browser's events and of the page window's events (DISPID 0).
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argument_error) override;

    // IEventsListener
    HRESULT STDMETHODCALLTYPE SetWebBrowser(IUnknown* web_browser) override;
    HRESULT STDMETHODCALLTYPE AttachHTMLEvents() override;
    HRESULT STDMETHODCALLTYPE DetachHTMLEvents() override;

    HRESULT AdviseEvents();
    HRESULT UnadviseEvents();

    // The marker and other attributes on the root element of a browser's current document.
    HRESULT GetWebBrowserCookie(IWebBrowser2* browser, const wchar_t* name, VARIANT* value);
    HRESULT SetWebBrowserCookie(IWebBrowser2* browser, const wchar_t* name, const VARIANT& value);
    bool IsHTMLAdvised(IWebBrowser2* browser);
    HRESULT SetHTMLAdvised(IWebBrowser2* browser, bool advised);

    // The site's current document when its ready state is "interactive" or "complete", else null.
    hvcom::com_ptr<IHTMLDocument2> getCurrentDocument();

    // Recognition of the current document of an active tab against the manifests that the
    // agent's lookup cache names for its URL. The full form empties and fills the record (found:
    // the recognised forms, best first), stores their count in the page-state cache and answers
    // it; without a document, URL, manifest or control it stops with no cache entry.
    size_t recognizePage(recognition_t& record);
    // True when the current document has a recognised form; the page-state cache answers when
    // it holds the document's count.
    bool recognizePage();
    // The feedback decision for the current page: whether the icon is shown, and with prompt 1
    // the training prompt (an unrecognised page with a password field).
    bool isShowFeedback(int32_t& prompt);
    // After a quick-link navigation: asks the agent for the values of the recognised page.
    void fillInQuickLink(IHTMLDocument2* document, IWebBrowser2* browser);
    // The domain of the current page for the icon; empty when there is none to show.
    void getwebdomainname(std::wstring& domain);
    // A page that is recognised after all gets a profile change instead of a training; true when
    // recognition found a form (also when the user cancelled the choice among several).
    bool ModifyProfileIfRecognized();

    // ffactions::hvagent_callbacks: the agent's requests and notices and the icon's commands
    // (ExtensionAgentCallbacks.cpp).
    void onfillin(ffagent::fillin_reply_t& reply) override;
    void onrequestaborted(const ffagent::notice_requestaborted_t& notice) override;
    void onhvagentversion(const ffagent::notice_version_t& notice) override;
    void onhighlight(const ffagent::notice_highlight_t& notice) override;
    void onsenddata(ffagent::notice_senddata_t& notice) override;
    void onchecklogon(ffagent::checklogon_reply_t& reply) override;
    void onstarttraining() override;
    void oncacheupdated() override;
    void onaddprofile() override;
    void oneditprofile() override;
    void onstartVKR() override;
    void ondontprompttrainG() override;
    void ondontprompttrainL() override;
    void onshowiconsettings() override;
    void onrequestfillin() override;
    void onhelp() override;
    bool thepage_is_trained() override;
    // The communication window's messages run the slots above, some of them through a modal
    // dialog during which the tab may close: the object lives until the message is handled.
    LRESULT ffwinproc(UINT message, WPARAM wparam, LPARAM lparam) override;

protected:
    // Training and the don't-prompt list (ExtensionTraining.cpp), and the icon-settings dialog
    // (ExtensionIconSettings.cpp); tests of the tab put their own in their place.
    // Builds a manifest from the current page and hands it to the agent as a "createmani"
    // request; true when the request went out.
    virtual bool startTraining(bool password_required);
    // The don't-prompt list: whether the page is never to be offered for training, and adding it
    // (the list handed to the agent).
    virtual bool is_dontprompt_listed(const std::wstring& url);
    virtual void add_dontprompt(const std::wstring& url);
    // The icon-settings dialog, opened with the choice that holds now (0 training prompts on,
    // 2 off); choice becomes the user's (1: not on this page), unchanged when cancelled.
    virtual void show_iconsetting(int32_t& choice);

    hvcom::com_ptr<IUnknown> m_punkWebBrowser;   // the site: the tab's top-level browser
    DWORD m_dwAdviseCookie = 0;                  // 0: not connected to the browser's events
    bool m_fAgentValid = true;                   // the agent's version is acceptable
    bool m_fActive = false;                      // the tab is the selected, visible one
    pendingrequests_t m_pendingRequests;         // the agent request each document waits for
    dontprompt_list m_dontPromptList;            // pages not to offer training on, loaded once
    pagestatecache_t m_pageStateCache;           // logon forms found per document

private:
    // The lifecycle bodies; the wrappers above trace, gate and catch around them.
    void initialize_body();
    void uninitialize_body();
    void on_unload_body(IHTMLDocument2* document);
    void on_activate_body();
    void on_deactivate_body();
    void on_quick_link_body(IWebBrowser2* browser, BSTR url, BSTR* new_url);

    // The current document when the tab is active ("m_fActive = %d" traced); null otherwise,
    // with the error "null document" when report is set.
    hvcom::com_ptr<IHTMLDocument2> active_document(bool report = true);
    // The same, with its URL; null (the error empty_url traced) when the URL is empty.
    hvcom::com_ptr<IHTMLDocument2> active_document_url(std::wstring& url, const char* empty_url);
    // Shows or hides the icon by the feedback decision for the current page.
    void refresh_feedback();
    void hide_feedback();
    // Recognises the page afresh and picks one manifest (the user's choice among several); null
    // when none is recognised or the choice is cancelled. The manifest lives in record.
    manifest_t* choose_manifest(recognition_t& record);
    // The agent requests about a recognised manifest; true when the request went out.
    bool send_fillin_request(IHTMLDocument2* document, const manifest_t& manifest, int32_t profile_index);
    bool send_modifyprof_request(IHTMLDocument2* document, const manifest_t& manifest, int32_t operation);
    // The common part of a profile change: recognition, choice and request; false (the error
    // "page is not recognized anymore") when the page yields no form.
    bool modify_recognized_profile(IHTMLDocument2* document, int32_t operation);

    // Event branches of Invoke.
    void on_before_navigate2(DISPPARAMS* params);
    void on_document_complete(DISPPARAMS* params);
    void on_progress_change(DISPPARAMS* params);
    void on_window_state_changed(DISPPARAMS* params);
    void on_page_event(DISPPARAMS* params);
    void on_focus(IHTMLDocument2* document);

    // The site as a browser; raises when the site is missing or is no browser.
    hvcom::com_ptr<IWebBrowser2> site_browser();
    // The connection point of DWebBrowserEvents2 on the site; null (reported) when missing.
    hvcom::com_ptr<IConnectionPoint> events_connection_point();
    // The site's URL as trace lines show it (query and fragment left out).
    std::wstring site_url_for_trace();
    // The page window of the browser's current document, for attachEvent, and that document.
    hvcom::com_ptr<IHTMLWindow3> page_window(IWebBrowser2* browser, hvcom::com_ptr<IUnknown>& document);
    // Detaches the handlers from the window they were attached to, if any, and clears that
    // document's marker.
    void detach_page_events();

    // Where the handlers are attached: the document and its window; null while not attached.
    hvcom::com_ptr<IUnknown> m_attachedDocument;
    hvcom::com_ptr<IHTMLWindow3> m_attachedWindow;
    // The domain of the quick link whose profile waits on the browser: only a page of that
    // domain is filled with it.
    std::wstring m_quicklinkDomain;
};

// The object map's creator (module/extension_factory.h): plain or aggregated.
HRESULT create_extension_object(IUnknown* outer, REFIID riid, void** object);
