// The browser helper object's identity, site, browser-version gate, connection and release.
#include "tests/extension/extension_fixture.h"

#include "tests/ie_standin/standin_object.h"

#include <gtest/gtest.h>

using ie_standin::ref_count;

TEST_F(ExtensionTest, AnswersExactlyItsThreeInterfacesWithOneIdentity)
{
    hvcom::com_ptr<IUnknown> unknown;
    ASSERT_EQ(S_OK, identity()->QueryInterface(IID_IUnknown, unknown.put_void()));
    EXPECT_EQ(identity(), unknown.get());   // IObjectWithSite is the identity
    for (const IID* iid : { &IID_IObjectWithSite, &IID_IDispatch, &IID_IEventsListener }) {
        hvcom::com_ptr<IUnknown> part;
        ASSERT_EQ(S_OK, sink()->QueryInterface(*iid, part.put_void()));
        EXPECT_TRUE(hvcom::same_object(part.get(), unknown.get()));
    }
    for (const IID* iid : { &IID_IWebBrowser2, &IID_IConnectionPoint, &IID_IClassFactory, &DIID_DWebBrowserEvents2 }) {
        hvcom::com_ptr<IUnknown> none;
        EXPECT_EQ(E_NOINTERFACE, identity()->QueryInterface(*iid, none.put_void()));
        EXPECT_FALSE(none);
    }
    unknown = nullptr;
    EXPECT_EQ(1u, ref_count(identity()));

    UINT count = 9;
    EXPECT_EQ(E_NOTIMPL, sink()->GetTypeInfoCount(&count));
    EXPECT_EQ(0u, count);
    DISPID id = 7;
    LPOLESTR name = const_cast<LPOLESTR>(L"x");
    EXPECT_EQ(E_NOTIMPL, sink()->GetIDsOfNames(IID_NULL, &name, 1, 0, &id));
    EXPECT_EQ(7, id);
}

TEST_F(ExtensionTest, OlderBrowserLeavesTheObjectPassive)
{
    g_fIsIE8 = false;
    EXPECT_EQ(S_OK, site_part()->SetSite(static_cast<IWebBrowser2*>(browser_.get())));
    EXPECT_TRUE(traced('E', L"This is not IE8"));
    EXPECT_EQ(0, browser_->advise_calls());
    EXPECT_EQ(1u, ref_count(browser_->dispatch()));   // nothing kept
    hvcom::com_ptr<IUnknown> site;
    EXPECT_EQ(E_POINTER, site_part()->GetSite(IID_IUnknown, site.put_void()));

    browser_->document_complete(browser_->dispatch(), page_->url());
    EXPECT_EQ(0, page_window()->sink_count());
    EXPECT_TRUE(ext_->calls.empty());
}

TEST_F(ExtensionTest, SitingTwiceConnectsOnceAndANullSiteKeepsTheConnection)
{
    sit();
    sit();
    EXPECT_EQ(1, browser_->advise_calls());
    EXPECT_EQ(1, browser_->sink_count());
    EXPECT_NE(0u, ext_->cookie());
    EXPECT_EQ(3u, ref_count(identity()));              // ours, the connection's own and the point's
    EXPECT_EQ(2u, ref_count(browser_->dispatch()));    // ours and the site's

    hvcom::com_ptr<IWebBrowser2> site;
    ASSERT_EQ(S_OK, site_part()->GetSite(IID_IWebBrowser2, site.put_void()));
    EXPECT_TRUE(hvcom::same_object(site.get(), browser_->dispatch()));
    site = nullptr;

    EXPECT_EQ(S_OK, site_part()->SetSite(nullptr));
    EXPECT_EQ(1, browser_->sink_count());
    EXPECT_EQ(1u, ref_count(browser_->dispatch()));
    hvcom::com_ptr<IUnknown> none;
    EXPECT_EQ(E_POINTER, site_part()->GetSite(IID_IUnknown, none.put_void()));

    sit();   // back in its browser, still on the first connection
    EXPECT_EQ(1, browser_->advise_calls());
}

TEST_F(ExtensionTest, QuitDisconnectsAndLeavesNoReferenceBehind)
{
    sit();
    browser_->document_complete(browser_->dispatch(), page_->url());
    ASSERT_EQ(3, page_window()->sink_count());
    close_tab();

    EXPECT_EQ(0, browser_->sink_count());
    EXPECT_EQ(0, page_window()->sink_count());
    EXPECT_EQ(0u, ext_->cookie());
    EXPECT_EQ(nullptr, ext_->site());
    EXPECT_EQ(1u, ref_count(identity()));
    EXPECT_EQ(1u, ref_count(browser_->dispatch()));
    EXPECT_EQ(2u, ref_count(static_cast<IHTMLDocument2*>(page_.get())));   // ours and the browser's
    EXPECT_EQ(1u, ref_count(static_cast<IHTMLWindow2*>(page_window())));
    const std::vector<std::string> expected = { "OnDeactivate", "OnUnload", "Uninitialize" };
    EXPECT_EQ(expected, ext_->calls);
}

TEST_F(ExtensionTest, TheConnectionAloneKeepsTheObjectUntilQuit)
{
    sit();
    const LONG alive = g_lObjects;
    ext_ = nullptr;   // the browser has let go; the connection holds the object
    EXPECT_EQ(alive, g_lObjects);
    browser_->quit();   // the object goes once its Invoke has returned
    EXPECT_EQ(objects_before_, g_lObjects);
    EXPECT_EQ(1u, ref_count(browser_->dispatch()));
    closed_ = true;
}

TEST_F(ExtensionTest, SetWebBrowserOnlyStoresTheBrowser)
{
    hvcom::com_ptr<IEventsListener> listener;
    ASSERT_EQ(S_OK, identity()->QueryInterface(IID_IEventsListener, listener.put_void()));
    EXPECT_EQ(E_POINTER, listener->SetWebBrowser(nullptr));
    EXPECT_EQ(S_OK, listener->SetWebBrowser(static_cast<IWebBrowser2*>(browser_.get())));
    EXPECT_EQ(0, browser_->advise_calls());
    EXPECT_EQ(2u, ref_count(browser_->dispatch()));
    EXPECT_EQ(E_POINTER, listener->SetWebBrowser(nullptr));
    EXPECT_EQ(1u, ref_count(browser_->dispatch()));
}

TEST_F(ExtensionTest, CurrentDocumentOnlyOnceItIsInteractiveOrComplete)
{
    sit();
    struct { const wchar_t* state; bool handed_out; } cases[] = {
        { L"uninitialized", false }, { L"loading", false }, { L"interactive", true }, { L"complete", true },
    };
    for (const auto& c : cases) {
        page_->set_ready_state(c.state);
        hvcom::com_ptr<IHTMLDocument2> current = ext_->getCurrentDocument();
        EXPECT_EQ(c.handed_out, static_cast<bool>(current)) << std::string(c.state, c.state + wcslen(c.state));
        if (current) {
            EXPECT_TRUE(hvcom::same_object(current.get(), static_cast<IHTMLDocument2*>(page_.get())));
        }
    }
    browser_->show(nullptr);
    EXPECT_FALSE(ext_->getCurrentDocument());
    browser_->show(page_.get());
}
