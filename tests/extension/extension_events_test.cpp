// Event routing of the browser helper object: attachment once per document, page events,
// tab selection and malformed events.
#include "tests/extension/extension_fixture.h"

#include "tests/ie_standin/event_arguments.h"
#include "tests/ie_standin/event_object.h"
#include "tests/ie_standin/page_parser.h"
#include "support/com/bstr.h"
#include "tests/ie_standin/standin_object.h"

#include <docobj.h>
#include <exdispid.h>
#include <gtest/gtest.h>

using ie_standin::dispatch_argument;
using ie_standin::i4_argument;
using ie_standin::ref_count;
using strings = std::vector<std::string>;

TEST_F(ExtensionTest, TopLevelDocumentCompleteAttachesOncePerDocument)
{
    sit();
    auto frame = ie_standin::browser::create();
    browser_->document_complete(frame->dispatch(), L"http://frame.example/");
    EXPECT_EQ(0, page_window()->sink_count());
    EXPECT_FALSE(marker_set(page_.get()));

    browser_->document_complete(browser_->dispatch(), page_->url());
    for (const wchar_t* type : { L"load", L"beforeunload", L"focus" })
        EXPECT_EQ(1, page_window()->sink_count(type)) << type;
    EXPECT_EQ(3, page_window()->sink_count());
    EXPECT_TRUE(marker_set(page_.get()));
    EXPECT_EQ(3u + 1u + 3u, ref_count(identity()));   // + the attachment's own and the window's three

    // Later attempts for the same document find the marker.
    browser_->document_complete(browser_->dispatch(), page_->url());
    browser_->progress_change(-1, 100);
    EXPECT_EQ(3, page_window()->sink_count());
    EXPECT_EQ(7u, ref_count(identity()));

    // The next document starts unmarked and gets its own attachment.
    auto next = ie_standin::document::create(L"http://site.example/next");
    page_window()->fire(L"beforeunload");
    browser_->show(next.get());
    browser_->document_complete(browser_->dispatch(), next->url());
    EXPECT_EQ(3, next->page_window()->sink_count());
    EXPECT_EQ(0, page_window()->sink_count());
    EXPECT_TRUE(marker_set(next.get()));
    EXPECT_FALSE(marker_set(page_.get()));
}

TEST_F(ExtensionTest, ProgressOfMinusOneAttachesBeforeDocumentComplete)
{
    sit();
    browser_->progress_change(50, 100);
    EXPECT_EQ(0, page_window()->sink_count());
    browser_->progress_change(-1, 100);
    EXPECT_EQ(3, page_window()->sink_count());
    EXPECT_TRUE(traced('U', L"lProgressMax = 100, lProgress = -1"));
}

TEST_F(ExtensionTest, PageEventsRunTheLifecycleOnTheTabsOwnDocument)
{
    sit();
    browser_->document_complete(browser_->dispatch(), page_->url());
    auto elsewhere = ie_standin::element::create(L"img");   // the event's source is not what counts

    page_event(L"load", elsewhere.get());
    EXPECT_EQ((strings{ "Initialize", "OnLoad", "OnActivate" }), ext_->calls);
    EXPECT_EQ(static_cast<IUnknown*>(static_cast<IWebBrowser2*>(browser_.get())), ext_->loaded_browser);
    EXPECT_EQ(static_cast<IUnknown*>(static_cast<IHTMLDocument2*>(page_.get())), ext_->loaded_document);

    ext_->calls.clear();
    page_event(L"resize");   // not attached: never arrives
    auto click = ie_standin::event_object::create(L"click", nullptr);
    VARIANT arg = dispatch_argument(static_cast<IHTMLEventObj*>(click.get()));
    DISPPARAMS params = { &arg, nullptr, 1, 0 };
    invoke(DISPID_VALUE, &params);
    EXPECT_TRUE(ext_->calls.empty());

    page_event(L"beforeunload");
    EXPECT_EQ((strings{ "OnDeactivate", "OnUnload" }), ext_->calls);
    EXPECT_EQ(0, page_window()->sink_count());
    EXPECT_FALSE(marker_set(page_.get()));
    EXPECT_EQ(3u, ref_count(identity()));   // the attachment's references are gone
}

TEST_F(ExtensionTest, FocusOnAKnownOrUnusableElementDoesNotReactivate)
{
    sit();
    browser_->document_complete(browser_->dispatch(), page_->url());

    auto known = ie_standin::element::create(L"input");
    known->set(L"name", L"user");
    VARIANT kind = i4_argument(2);
    known->set(L"hvieagent_iecontroltype", kind);
    auto picture = ie_standin::element::create(L"img");
    IHTMLElement* focused[] = { static_cast<IHTMLElement*>(known.get()), static_cast<IHTMLElement*>(picture.get()),
                                nullptr };
    for (IHTMLElement* e : focused) {
        page_->set_active_element(e);
        page_event(L"focus", e);
        page_event(L"focus", e);
    }
    EXPECT_TRUE(ext_->calls.empty());
    page_->set_active_element(nullptr);
}

TEST_F(ExtensionTest, ControlValuesNeverReachTheTrace)
{
    sit();
    browser_->document_complete(browser_->dispatch(), page_->url());
    auto password = ie_standin::element::create(L"input");
    password->set(L"type", L"Password");
    password->set(L"name", L"pw");
    password->set(L"value", L"hunter2-secret");
    page_->set_active_element(static_cast<IHTMLElement*>(password.get()));
    tracetest::clear_recorded();

    page_event(L"focus", static_cast<IHTMLElement*>(password.get()));
    bool described = false;
    for (const auto& r : tracetest::recorded()) {
        EXPECT_EQ(std::wstring::npos, r.text.find(L"hunter2-secret")) << std::string(r.text.begin(), r.text.end());
        described = described || r.text.find(L"name=\"pw\"") != std::wstring::npos;
    }
    EXPECT_TRUE(described);   // the control is still named in the trace

    // A container's outer HTML would show the value too: the focused body, or a form as the source.
    auto body = ie_standin::element::create(L"body");
    auto form = ie_standin::element::create(L"form");
    form->set(L"id", L"logon");
    form->append(password.get());
    body->append(form.get());
    page_->set_active_element(static_cast<IHTMLElement*>(body.get()));
    tracetest::clear_recorded();
    page_event(L"focus", static_cast<IHTMLElement*>(form.get()));
    bool form_named = false;
    for (const auto& r : tracetest::recorded()) {
        EXPECT_EQ(std::wstring::npos, r.text.find(L"hunter2-secret")) << std::string(r.text.begin(), r.text.end());
        form_named = form_named || r.text.find(L"<FORM") != std::wstring::npos;
    }
    EXPECT_TRUE(form_named);

    // A user name typed or filled in is no more shown than a password, nor is a list's choice.
    auto text = ie_standin::element::create(L"input");
    text->set(L"name", L"user");
    text->set(L"value", L"typed-name");
    auto list = ie_standin::element::create(L"select");
    list->set(L"name", L"realm");
    auto option = ie_standin::element::create(L"option");
    option->set(L"selected", L"selected");
    option->append_text(L"chosen-realm");
    list->append(option.get());
    auto plain_form = ie_standin::element::create(L"form");
    plain_form->append(text.get());
    plain_form->append(list.get());
    tracetest::clear_recorded();
    for (IHTMLElement* e : { static_cast<IHTMLElement*>(plain_form.get()), static_cast<IHTMLElement*>(text.get()),
                             static_cast<IHTMLElement*>(list.get()) }) {
        page_->set_active_element(e);
        page_event(L"focus", e);
    }
    for (const auto& r : tracetest::recorded()) {
        EXPECT_EQ(std::wstring::npos, r.text.find(L"typed-name")) << std::string(r.text.begin(), r.text.end());
        EXPECT_EQ(std::wstring::npos, r.text.find(L"chosen-realm")) << std::string(r.text.begin(), r.text.end());
    }
    EXPECT_TRUE(traced('U', L"<INPUT type=text name=\"user\" id=\"\">"));
    EXPECT_TRUE(traced('U', L"<SELECT name=\"realm\" id=\"\">"));
    EXPECT_TRUE(traced('U', L"<FORM name=\"\" id=\"\"> ..."));

    // Elements that hold no control keep their outer HTML.
    auto picture = ie_standin::element::create(L"img");
    picture->set(L"alt", L"logo");
    page_->set_active_element(static_cast<IHTMLElement*>(picture.get()));
    page_event(L"focus", static_cast<IHTMLElement*>(picture.get()));
    EXPECT_TRUE(traced('U', L"<IMG alt=\"logo\">"));
    page_->set_active_element(nullptr);
}

TEST_F(ExtensionTest, EventsWithoutASiteChangeNothing)
{
    sit();
    ASSERT_EQ(S_OK, site_part()->SetSite(nullptr));
    auto frame = ie_standin::browser::create();
    const LONG visible = OLECMDIDF_WINDOWSTATE_USERVISIBLE;

    browser_->document_complete(browser_->dispatch(), page_->url());
    browser_->progress_change(-1, 100);
    const wchar_t quick_link[] = L"file:///C:/Program%20Files/Halvorn/qlinkload.htm#id=2";
    EXPECT_FALSE(browser_->before_navigate2(browser_->dispatch(), quick_link));
    EXPECT_FALSE(browser_->before_navigate2(frame->dispatch(), quick_link));
    auto load = ie_standin::event_object::create(L"load", nullptr);
    VARIANT arg = dispatch_argument(static_cast<IHTMLEventObj*>(load.get()));
    DISPPARAMS params = { &arg, nullptr, 1, 0 };
    invoke(DISPID_VALUE, &params);
    EXPECT_EQ(S_OK, static_cast<IEventsListener*>(ext_.get())->AttachHTMLEvents());
    EXPECT_EQ(S_OK, static_cast<IEventsListener*>(ext_.get())->DetachHTMLEvents());
    EXPECT_TRUE(ext_->calls.empty());
    browser_->window_state_changed(visible, visible);   // tab selection needs no site
    EXPECT_EQ(strings{ "OnActivate" }, ext_->calls);
    EXPECT_EQ(0, page_window()->sink_count());
    EXPECT_FALSE(marker_set(page_.get()));
    EXPECT_TRUE(browser_->navigations().empty());
    EXPECT_EQ(3u, ref_count(identity()));   // ours and the connection's, which stays

    // Back in its browser the object finds its connection and leaves as usual.
    ext_->calls.clear();
    ext_->set_active(false);
    sit();
    EXPECT_EQ(1, browser_->advise_calls());
}

TEST_F(ExtensionTest, TabSelectionChangesActivationOnlyOnAChange)
{
    sit();
    const LONG visible = OLECMDIDF_WINDOWSTATE_USERVISIBLE;
    struct {
        LONG mask, flags;
        bool active;
        const char* expected;   // null: nothing
    } cases[] = {
        { 0, visible, false, nullptr },                    // the mask says nothing about visibility
        { OLECMDIDF_WINDOWSTATE_ENABLED, visible, false, nullptr },
        { visible, visible, false, "OnActivate" },
        { visible | OLECMDIDF_WINDOWSTATE_ENABLED, visible, false, "OnActivate" },
        { visible, visible, true, nullptr },               // already active
        { visible, 0, true, "OnDeactivate" },
        { visible, 0, false, nullptr },
    };
    for (const auto& c : cases) {
        ext_->calls.clear();
        ext_->set_active(c.active);
        browser_->window_state_changed(static_cast<DWORD>(c.flags), static_cast<DWORD>(c.mask));
        EXPECT_EQ(c.expected ? strings{ c.expected } : strings{}, ext_->calls) << c.mask << " " << c.flags;
    }
    ext_->set_active(false);
}

TEST_F(ExtensionTest, MalformedEventsAreIgnored)
{
    sit();
    page_->root()->set(L"unrelated", L"x");
    auto frame = ie_standin::browser::create();
    hvcom::variant_owner url = hvcom::variant_owner::from_string(L"file:///C:/h/qlinkload.htm#id=2");
    VARIANT by_ref_url;
    VariantInit(&by_ref_url);
    V_VT(&by_ref_url) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&by_ref_url) = url.ptr();
    VARIANT null_ref;
    VariantInit(&null_ref);
    V_VT(&null_ref) = VT_BYREF | VT_VARIANT;   // a reference to nothing
    V_VARIANTREF(&null_ref) = nullptr;
    VARIANT empty;
    VariantInit(&empty);

    VARIANT navigate_plain_headers[7] = { empty, url.in(), by_ref_url, by_ref_url, by_ref_url, by_ref_url,
                                          dispatch_argument(browser_->dispatch()) };
    VARIANT navigate_null_url[7] = { empty, by_ref_url, by_ref_url, by_ref_url, by_ref_url, null_ref,
                                     dispatch_argument(browser_->dispatch()) };
    VARIANT navigate_no_browser[7] = { empty, by_ref_url, by_ref_url, by_ref_url, by_ref_url, by_ref_url, i4_argument(1) };
    VARIANT two_i4[2] = { i4_argument(-1), i4_argument(-1) };
    VARIANT complete_wrong[2] = { by_ref_url, url.in() };
    VARIANT progress_wrong[2] = { i4_argument(100), url.in() };
    VARIANT one_i4[1] = { i4_argument(-1) };
    VARIANT page_not_event[1] = { dispatch_argument(frame->dispatch()) };
    VARIANT page_null_dispatch[1] = { dispatch_argument(nullptr) };

    struct {
        DISPID id;
        VARIANT* args;
        UINT count;
        bool null_params;
    } cases[] = {
        { DISPID_BEFORENAVIGATE2, nullptr, 0, true },
        { DISPID_BEFORENAVIGATE2, nullptr, 7, false },   // a count without an argument array
        { DISPID_BEFORENAVIGATE2, navigate_plain_headers + 1, 6, false },
        { DISPID_BEFORENAVIGATE2, navigate_plain_headers, 7, false },
        { DISPID_BEFORENAVIGATE2, navigate_null_url, 7, false },
        { DISPID_BEFORENAVIGATE2, navigate_no_browser, 7, false },
        { DISPID_DOCUMENTCOMPLETE, nullptr, 0, true },
        { DISPID_DOCUMENTCOMPLETE, one_i4, 1, false },
        { DISPID_DOCUMENTCOMPLETE, complete_wrong, 2, false },
        { DISPID_DOCUMENTCOMPLETE, two_i4, 2, false },
        { DISPID_PROGRESSCHANGE, nullptr, 0, true },
        { DISPID_PROGRESSCHANGE, one_i4, 1, false },
        { DISPID_PROGRESSCHANGE, progress_wrong, 2, false },
        { DISPID_WINDOWSTATECHANGED, nullptr, 0, true },
        { DISPID_WINDOWSTATECHANGED, one_i4, 1, false },
        { DISPID_WINDOWSTATECHANGED, complete_wrong, 2, false },
        { DISPID_VALUE, nullptr, 0, true },
        { DISPID_VALUE, nullptr, 0, false },
        { DISPID_VALUE, one_i4, 1, false },
        { DISPID_VALUE, page_not_event, 1, false },
        { DISPID_VALUE, page_null_dispatch, 1, false },
        { DISPID_NAVIGATECOMPLETE2, nullptr, 0, true },
    };
    for (const auto& c : cases) {
        DISPPARAMS params = { c.args, nullptr, c.count, 0 };
        invoke(c.id, c.null_params ? nullptr : &params);
        EXPECT_TRUE(ext_->calls.empty()) << c.id << " " << c.count;
        EXPECT_EQ(0, page_window()->sink_count()) << c.id << " " << c.count;
    }
    EXPECT_TRUE(browser_->navigations().empty());
    EXPECT_FALSE(browser_->has_property(COOKIE_HVPROFILEID));
    EXPECT_EQ(3u, ref_count(identity()));   // no call kept a reference
}

TEST_F(ExtensionTest, OnlyABooleanTrueMarkerCountsAsAttached)
{
    sit();
    hvcom::variant_owner text_true = hvcom::variant_owner::from_string(L"true");
    hvcom::variant_owner number = hvcom::variant_owner::from_i4(-1);
    hvcom::variant_owner bool_false = hvcom::variant_owner::from_bool(false);
    for (const VARIANT* marker : { &text_true.get(), &number.get(), &bool_false.get() }) {
        page_->root()->set(COOKIE_HTMLADVISED, *marker);
        EXPECT_FALSE(ext_->IsHTMLAdvised(static_cast<IWebBrowser2*>(browser_.get())));
    }
    browser_->document_complete(browser_->dispatch(), page_->url());
    EXPECT_EQ(3, page_window()->sink_count());
    EXPECT_TRUE(marker_set(page_.get()));

    // Without a document there is no marker to read.
    auto empty_browser = ie_standin::browser::create();
    hvcom::variant_owner value;
    EXPECT_EQ(E_INVALIDARG, ext_->GetWebBrowserCookie(static_cast<IWebBrowser2*>(empty_browser.get()),
                                                       COOKIE_HTMLADVISED, &value));
    EXPECT_FALSE(ext_->IsHTMLAdvised(nullptr));
}

TEST_F(ExtensionTest, AWindowThatRefusesAccessGetsNoAttachmentAndHoldsNothing)
{
    sit();
    page_->drop_window();
    browser_->document_complete(browser_->dispatch(), page_->url());
    EXPECT_FALSE(marker_set(page_.get()));
    EXPECT_EQ(3u, ref_count(identity()));
    EXPECT_TRUE(traced('E', L"get_parentWindow"));
}

TEST_F(ExtensionTest, APageThatClearsTheMarkerDoesNotGetASecondAttachment)
{
    sit();
    browser_->document_complete(browser_->dispatch(), page_->url());
    ASSERT_EQ(3, page_window()->sink_count());

    // A page script removes the marker, or sets it to something else.
    hvcom::bstr_owner name(COOKIE_HTMLADVISED);
    VARIANT_BOOL removed = VARIANT_FALSE;
    page_->root()->removeAttribute(name.get(), 0, &removed);
    ASSERT_EQ(VARIANT_TRUE, removed);
    browser_->document_complete(browser_->dispatch(), page_->url());
    page_->root()->set(COOKIE_HTMLADVISED, L"no");
    browser_->progress_change(-1, 100);
    EXPECT_EQ(3, page_window()->sink_count());
    EXPECT_EQ(7u, ref_count(identity()));

    page_event(L"load");
    EXPECT_EQ((strings{ "Initialize", "OnLoad", "OnActivate" }), ext_->calls);
    page_event(L"beforeunload");
    EXPECT_EQ(0, page_window()->sink_count());
    EXPECT_EQ(3u, ref_count(identity()));
}

TEST_F(ExtensionTest, AMarkerSetByThePageDoesNotPreventTheAttachment)
{
    sit();
    page_->root()->set(COOKIE_HTMLADVISED, hvcom::variant_owner::from_bool(true).get());
    browser_->document_complete(browser_->dispatch(), page_->url());
    EXPECT_EQ(3, page_window()->sink_count());
    page_event(L"load");
    EXPECT_EQ((strings{ "Initialize", "OnLoad", "OnActivate" }), ext_->calls);
}

TEST_F(ExtensionTest, ADocumentThatLeftWithoutBeforeUnloadGivesItsHandlersUp)
{
    sit();
    browser_->document_complete(browser_->dispatch(), page_->url());
    auto next = ie_standin::document::create(L"http://site.example/next");
    browser_->show(next.get());   // no "beforeunload" on the old page
    browser_->document_complete(browser_->dispatch(), next->url());
    EXPECT_EQ(0, page_window()->sink_count());
    EXPECT_FALSE(marker_set(page_.get()));
    EXPECT_EQ(3, next->page_window()->sink_count());
    EXPECT_TRUE(marker_set(next.get()));
    EXPECT_EQ(7u, ref_count(identity()));
}

TEST_F(ExtensionTest, QuitDetachesWhatIsStillAttached)
{
    sit();
    browser_->document_complete(browser_->dispatch(), page_->url());
    ASSERT_EQ(3, page_window()->sink_count());
    browser_->quit();   // the browser quits without "beforeunload"
    EXPECT_EQ((strings{ "Uninitialize" }), ext_->calls);
    EXPECT_EQ(0, page_window()->sink_count());
    EXPECT_FALSE(marker_set(page_.get()));
    EXPECT_EQ(1u, ref_count(identity()));   // only the test's own
    closed_ = true;
    site_part()->SetSite(nullptr);
}

TEST_F(ExtensionTest, AControlThatAppearsLateReactivatesTheTabOnce)
{
    sit();
    ie_standin::page_options options;
    options.url = L"http://site.example/page";
    auto login = ie_standin::parse_page("<form name=f><input id=late name=late><div id=box>text</div>"
                                        "<input id=gone name=gone style='display:none'><input value=nameless></form>",
                                        options);
    browser_->show(login.get());
    browser_->document_complete(browser_->dispatch(), login->url());
    auto focus_element = [&](ie_standin::element* target) {
        IHTMLElement* e = static_cast<IHTMLElement*>(target);
        login->set_active_element(e);
        login->page_window()->fire(L"focus", e);
    };
    auto focus = [&](const wchar_t* id) { focus_element(login->element_by_id(id)); };

    focus(L"late");
    EXPECT_EQ(strings{ "OnActivate" }, ext_->calls);
    EXPECT_EQ(VT_I4, login->element_by_id(L"late")->get(L"hvieagent_iecontroltype").vt());
    focus(L"late");   // classified now: it had its chance
    EXPECT_EQ(strings{ "OnActivate" }, ext_->calls);

    // Not a control, not shown, or not namable: never, however often.
    for (const wchar_t* id : { L"box", L"gone", L"box", L"gone" })
        focus(id);
    EXPECT_EQ(strings{ "OnActivate" }, ext_->calls);
    // A visible text field without name or id gets its kind stored, but nothing names it.
    ie_standin::element* nameless = login->elements(L"input").back();
    focus_element(nameless);
    EXPECT_EQ(strings{ "OnActivate" }, ext_->calls);
    EXPECT_EQ(VT_I4, nameless->get(L"hvieagent_iecontroltype").vt());
    login->set_active_element(nullptr);
}
