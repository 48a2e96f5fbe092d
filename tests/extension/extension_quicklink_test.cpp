// A navigation to a quick link: cancelled, redirected to the record's URL, the profile left on
// the browser. The quick-link file comes through the settings library (the stand-in Hvtset.dll
// beside this test).
#include "tests/extension/extension_fixture.h"

#include "include_extension/quicklink_url.h"
#include "support/settings.h"
#include "support/settings_names.h"
#include "tests/extension/temp_file.h"
#include "tests/trace/recording_storage.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const char quicklink_file[] =
    "[shortcutrecord]\r\n"
    "name=First\r\n"
    "url=http://first.example/\r\n"
    "manifest=C:\\own\\first.xml\r\n"
    "profile=4\r\n"
    "[shortcutrecord]\r\n"
    "name=Zweite\r\n"
    "url=http://zw\xC3\xBC.example/anmelden?x=1\r\n"   // UTF-8, as the file is written
    "manifest=C:\\own\\second.xml\r\n"
    "profile=17\r\n"
    "[shortcutrecord]\r\n"
    "name=Loop\r\n"
    "url=file:///C:/Program%20Files/Halvorn/qlinkload.htm#id=4\r\n"   // names itself
    "manifest=C:\\own\\loop.xml\r\n"
    "profile=5\r\n";

// The product's own local page that opens quick links.
const wchar_t portal[] = L"file:///C:/Program%20Files/Halvorn/qlinkload.htm#id=";

std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

} // namespace

class QuickLinkTest : public ExtensionTest {
protected:
    void SetUp() override
    {
        ExtensionTest::SetUp();
        file_ = std::make_unique<temp_file>(quicklink_file);
        ASSERT_EQ(S_OK, settings_set(settings_names::quicklink_filename, file_->path()));
        sit();
    }
    void TearDown() override
    {
        settings_set(settings_names::quicklink_filename, L"");
        ExtensionTest::TearDown();
    }
    std::unique_ptr<temp_file> file_;
};

TEST_F(QuickLinkTest, NavigationIsCancelledAndRedirectedWithTheProfileLeftOnTheBrowser)
{
    const bool cancelled = browser_->before_navigate2(browser_->dispatch(), std::wstring(portal) + L"3", 0x40,
                                                      L"_self", L"X-A: 1\r\n");
    EXPECT_TRUE(cancelled);
    ASSERT_EQ(1u, browser_->navigations().size());
    const auto& call = browser_->navigations()[0];
    EXPECT_EQ(L"http://zw\u00FC.example/anmelden?x=1", call.url);
    // The event's own flags, target frame, post data and headers, passed on by reference.
    EXPECT_EQ(VT_BYREF | VT_VARIANT, call.flags_vt);
    EXPECT_EQ(VT_BYREF | VT_VARIANT, call.target_vt);
    EXPECT_EQ(VT_BYREF | VT_VARIANT, call.post_vt);
    EXPECT_EQ(VT_BYREF | VT_VARIANT, call.headers_vt);
    EXPECT_EQ(0x40, V_I4(&call.flags.get()));
    EXPECT_STREQ(L"_self", V_BSTR(&call.target.get()));
    EXPECT_EQ(VT_EMPTY, call.post.vt());
    EXPECT_STREQ(L"X-A: 1\r\n", V_BSTR(&call.headers.get()));

    hvcom::variant_owner profile = browser_->property(COOKIE_HVPROFILEID);
    ASSERT_EQ(VT_I4, profile.vt());
    EXPECT_EQ(17, V_I4(&profile.get()));

    // The redirected navigation itself is an ordinary one.
    EXPECT_FALSE(browser_->before_navigate2(browser_->dispatch(), call.url));
    EXPECT_EQ(1u, browser_->navigations().size());
}

TEST(QuickLinkUrl, OnlyTheLocalPageStartsAQuickLink)
{
    const struct {
        const wchar_t* url;
        bool quick_link;
    } cases[] = {
        { L"file:///C:/Program%20Files/Halvorn/qlinkload.htm#id=2", true },
        { L"FILE:///C:/Halvorn/qlinkload.htm#id=2", true },                         // scheme in any case
        { L"res://C:\\Program Files\\Halvorn\\hvres.dll/qlinkload.htm#id=2", true },
        { L"file://C:\\Halvorn\\qlinkload.htm#id=2", true },
        { L"file:///C:/Halvorn/qlinkload.htm#", true },                              // the lookup fails later
        { L"http://evil.example/track?x=qlinkload.htm#id=2", false },
        { L"https://evil.example/track?x=qlinkload.htm#id=2", false },
        { L"http://evil.example/qlinkload.htm#id=2", false },                       // a web page of that name
        { L"javascript:/qlinkload.htm#id=2", false },
        { L"file:///C:/Halvorn/page.htm?x=/qlinkload.htm#id=2", false },             // a query before the marker
        { L"file:///C:/Halvorn/qlinkload.htm?x=1#id=2", false },
        { L"file:///C:/Halvorn/page.htm#/qlinkload.htm#id=2", false },               // the marker in a fragment
        { L"file:///C:/Halvorn/myqlinkload.htm#id=2", false },
        { L"file:///C:/Halvorn/QLINKLOAD.HTM#id=2", false },                         // the page name is exact
        { L"file:///C:/Halvorn/qlinkload.htm", false },                              // no '#'
        { L"file:qlinkload.htm#id=2", false },
        // A file on another machine is content a web page can plant (its own share).
        { L"file://localhost/C:/Halvorn/qlinkload.htm#id=2", true },
        { L"file:///C|/Halvorn/qlinkload.htm#id=2", true },
        { L"res://hvres.dll/qlinkload.htm#id=2", true },
        { L"file://evil.example/share/qlinkload.htm#id=2", false },
        { L"file://evil.example@SSL/DavWWWRoot/qlinkload.htm#id=2", false },
        { L"file:////evil.example/share/qlinkload.htm#id=2", false },
        { L"file:\\\\evil.example\\share\\qlinkload.htm#id=2", false },
        { L"file://\\\\evil.example\\share\\qlinkload.htm#id=2", false },
        { L"file://localhost//evil.example/share/qlinkload.htm#id=2", false },
        { L"res://\\\\evil.example\\share\\hvres.dll/qlinkload.htm#id=2", false },
        { L"res:////evil.example/share/hvres.dll/qlinkload.htm#id=2", false },
        { L"qlinkload.htm#id=2", false },
        { L"", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.quick_link, is_quicklink_url(c.url)) << narrow(c.url);
}

TEST_F(QuickLinkTest, OtherNavigationsGoOnUnchanged)
{
    auto frame = ie_standin::browser::create();
    struct {
        const wchar_t* label;
        bool from_frame;
        std::wstring url;
        bool asks_for_link;   // OnQuickLink is reached
    } cases[] = {
        { L"plain page", false, L"http://portal.example/index.htm", false },
        { L"a web page's query", false, L"http://evil.example/track?x=qlinkload.htm#id=2", false },
        { L"the same over https", false, L"https://evil.example/track?x=qlinkload.htm#id=2", false },
        { L"a web page of that name", false, L"http://portal.example/qlinkload.htm#id=2", false },
        { L"a query before the marker", false, L"file:///C:/Halvorn/page.htm?x=/qlinkload.htm#id=2", false },
        { L"the marker in a fragment", false, L"file:///C:/Halvorn/page.htm#/qlinkload.htm#id=2", false },
        { L"marker in capitals", false, L"file:///C:/Halvorn/QLINKLOAD.HTM#id=3", false },
        { L"nothing after the number key", false, std::wstring(portal), true },
        { L"no record with that number", false, std::wstring(portal) + L"9", true },
        { L"number one", false, std::wstring(portal) + L"1", true },
        { L"huge number", false, std::wstring(portal) + L"99999999999999", true },
        { L"smallest number", false, std::wstring(portal) + L"-2147483648", true },
        { L"not a number", false, std::wstring(portal) + L"x3", true },
        { L"a record naming a quick link", false, std::wstring(portal) + L"4", true },
        { L"a frame", true, std::wstring(portal) + L"3", false },
    };
    for (const auto& c : cases) {
        ext_->calls.clear();
        IDispatch* source = c.from_frame ? frame->dispatch() : browser_->dispatch();
        EXPECT_FALSE(browser_->before_navigate2(source, c.url)) << narrow(c.label);
        EXPECT_EQ(c.asks_for_link, !ext_->calls.empty()) << narrow(c.label);
    }
    EXPECT_TRUE(browser_->navigations().empty());
    EXPECT_TRUE(frame->navigations().empty());
    EXPECT_FALSE(browser_->has_property(COOKIE_HVPROFILEID));
    EXPECT_FALSE(frame->has_property(COOKIE_HVPROFILEID));
    EXPECT_TRUE(traced('E', L"Failed to convert QL # = 9"));
    EXPECT_TRUE(traced('E', L"quick link record names a quick link"));
}

TEST_F(QuickLinkTest, RejectedAgentVersionStopsTheRedirect)
{
    ext_->set_agent_valid(false);
    EXPECT_FALSE(browser_->before_navigate2(browser_->dispatch(), std::wstring(portal) + L"2"));
    EXPECT_TRUE(browser_->navigations().empty());
    EXPECT_FALSE(browser_->has_property(COOKIE_HVPROFILEID));
    EXPECT_TRUE(traced('U', L"Invalid HVAgent"));
    ext_->set_agent_valid(true);
}

TEST_F(QuickLinkTest, AFailedRedirectIsTraced)
{
    browser_->fail_navigate(E_ACCESSDENIED);
    EXPECT_TRUE(browser_->before_navigate2(browser_->dispatch(), std::wstring(portal) + L"2"));
    ASSERT_EQ(1u, browser_->navigations().size());
    EXPECT_EQ(L"http://first.example/", browser_->navigations()[0].url);
    EXPECT_TRUE(traced('E', L"cpewebbrowser2->Navigate"));
}

TEST_F(QuickLinkTest, AProfileTheBrowserRefusesStillRedirects)
{
    browser_->fail_put_property(E_ACCESSDENIED);
    EXPECT_TRUE(browser_->before_navigate2(browser_->dispatch(), std::wstring(portal) + L"2"));
    ASSERT_EQ(1u, browser_->navigations().size());
    EXPECT_FALSE(browser_->has_property(COOKIE_HVPROFILEID));
    EXPECT_TRUE(traced_failure(L"ExtensionImpl",
                               L"browser->PutProperty(name.get(), hvcom::variant_owner::from_i4(profile).in())"));
}
