// A navigation to a quick link: cancelled, redirected to the record's URL, the profile left on
// the browser. The quick-link file comes through the settings library (the stand-in Hvtset.dll
// beside this test).
#include "tests/extension/extension_fixture.h"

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
    "profile=17\r\n";

const wchar_t portal[] = L"http://portal.example/qlinkload.htm#id=";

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
        { L"marker in capitals", false, L"http://portal.example/QLINKLOAD.HTM#id=3", false },
        { L"nothing after the number key", false, std::wstring(portal), true },
        { L"no record with that number", false, std::wstring(portal) + L"9", true },
        { L"number one", false, std::wstring(portal) + L"1", true },
        { L"huge number", false, std::wstring(portal) + L"99999999999999", true },
        { L"smallest number", false, std::wstring(portal) + L"-2147483648", true },
        { L"not a number", false, std::wstring(portal) + L"x3", true },
        { L"a frame", true, std::wstring(portal) + L"3", false },
    };
    for (const auto& c : cases) {
        ext_->calls.clear();
        IDispatch* source = c.from_frame ? frame->dispatch() : browser_->dispatch();
        EXPECT_FALSE(browser_->before_navigate2(source, c.url)) << std::string(c.label, c.label + wcslen(c.label));
        EXPECT_EQ(c.asks_for_link, !ext_->calls.empty()) << std::string(c.label, c.label + wcslen(c.label));
    }
    EXPECT_TRUE(browser_->navigations().empty());
    EXPECT_TRUE(frame->navigations().empty());
    EXPECT_FALSE(browser_->has_property(COOKIE_HVPROFILEID));
    EXPECT_FALSE(frame->has_property(COOKIE_HVPROFILEID));
    EXPECT_TRUE(traced('E', L"Failed to convert QL # = 9"));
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
