// What the browser helper object writes into the trace: no URL query or fragment, colour tags
// in their full form, and one source name for every failed call of the object.
#include "tests/extension/extension_fixture.h"

#include "tests/ie_standin/event_object.h"
#include "tests/trace/recording_storage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

bool traced_exactly(char type, const std::wstring& text)
{
    for (const auto& r : tracetest::recorded())
        if (r.type == type && r.text == text)
            return true;
    return false;
}

bool traced_starting(char type, const std::wstring& start)
{
    for (const auto& r : tracetest::recorded())
        if (r.type == type && r.text.compare(0, start.size(), start) == 0)
            return true;
    return false;
}

} // namespace

TEST_F(ExtensionTest, AFormSentByGetLeavesNoValueInTheTrace)
{
    sit();
    browser_->document_complete(browser_->dispatch(), page_->url());
    page_event(L"load");
    const std::wstring sent = L"http://site.example/logon?user=bob&password=hunter2#session=t0ken";

    // The form is sent: the navigation, the new document's events, a focus, the tab's round trip.
    EXPECT_FALSE(browser_->before_navigate2(browser_->dispatch(), sent));
    page_event(L"beforeunload");
    auto answer = ie_standin::document::create(sent);
    auto password = ie_standin::element::create(L"input");
    password->set(L"type", L"password");
    password->set(L"name", L"password");
    answer->root()->append(password.get());
    browser_->show(answer.get());
    browser_->navigate_complete2(browser_->dispatch(), sent);
    browser_->document_complete(browser_->dispatch(), sent);
    browser_->progress_change(-1, 100);
    answer->page_window()->fire(L"load");
    answer->set_active_element(static_cast<IHTMLElement*>(password.get()));
    answer->page_window()->fire(L"focus", static_cast<IHTMLElement*>(password.get()));
    answer->set_active_element(nullptr);
    ext_->getCurrentDocument();
    answer->page_window()->fire(L"beforeunload");
    browser_->quit();
    closed_ = true;
    site_part()->SetSite(nullptr);

    bool url_shown = false;
    for (const auto& r : tracetest::recorded()) {
        for (const wchar_t* secret : { L"hunter2", L"t0ken", L"user=bob" })
            EXPECT_EQ(std::wstring::npos, r.text.find(secret)) << narrow(r.text);
        url_shown = url_shown || r.text.find(L"http://site.example/logon + params ...") != std::wstring::npos;
    }
    EXPECT_TRUE(url_shown);
}

TEST_F(ExtensionTest, ColourTagsHaveTheirFullForm)
{
    sit();
    ext_->set_agent_valid(false);
    ext_->OnActivate();
    ext_->set_agent_valid(true);
    ext_->getCurrentDocument();
    browser_->quit();
    closed_ = true;
    site_part()->SetSite(nullptr);
    EXPECT_TRUE(traced_exactly('U', L"'`I04`'Invalid HVAgent"));
    EXPECT_TRUE(traced_exactly('U', L"'`I09`'start"));
    EXPECT_TRUE(traced_exactly('U', L"'`I09`'done"));
    EXPECT_TRUE(traced_starting('U', L"'`I02`'getCurrentDocument = 0x"));
    for (const auto& r : tracetest::recorded())
        EXPECT_EQ(std::wstring::npos, r.text.find(L"'I0")) << narrow(r.text);
}

TEST_F(ExtensionTest, FailedCallsOfEveryPartOfTheObjectNameOneSource)
{
    struct {
        const char* label;
        void (*provoke)(recording_extension&, ie_standin::browser&, ie_standin::document&);
        const wchar_t* expression;
    } cases[] = {
        { "site without connection points",
          [](recording_extension&, ie_standin::browser&, ie_standin::document&) {
              auto not_a_browser = ie_standin::element::create(L"div");
              auto other = make_extension();
              static_cast<IObjectWithSite*>(other.get())->SetSite(static_cast<IHTMLElement*>(not_a_browser.get()));
              static_cast<IObjectWithSite*>(other.get())->SetSite(nullptr);
          },
          L"hvcom::query_from(m_punkWebBrowser.get(), container)" },
        { "window refuses access",
          [](recording_extension&, ie_standin::browser& b, ie_standin::document& d) {
              d.drop_window();
              b.document_complete(b.dispatch(), d.url());
          },
          L"document2->get_parentWindow(&window2)" },
        { "focus without an active element",
          [](recording_extension&, ie_standin::browser& b, ie_standin::document& d) {
              b.document_complete(b.dispatch(), d.url());
              d.page_window()->fire(L"focus");
          },
          L"hvcom::query_from(active.get(), node)" },
    };
    for (const auto& c : cases) {
        auto browser = ie_standin::browser::create();
        auto page = ie_standin::document::create(L"http://site.example/page");
        browser->show(page.get());
        auto ext = make_extension();
        static_cast<IObjectWithSite*>(ext.get())->SetSite(static_cast<IWebBrowser2*>(browser.get()));
        tracetest::clear_recorded();
        c.provoke(*ext, *browser, *page);
        EXPECT_TRUE(traced_failure(L"ExtensionImpl", c.expression)) << c.label;
        if (auto* d = browser->current_document())
            if (auto* w = d->page_window())
                w->fire(L"beforeunload");
        browser->quit();
        static_cast<IObjectWithSite*>(ext.get())->SetSite(nullptr);
    }
}
