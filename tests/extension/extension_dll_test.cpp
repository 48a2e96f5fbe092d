// The plug-in DLL's own object, made by its class factory, follows a stand-in browser through
// navigation (a quick link included), document complete, page events and quit.
#include "module/extension_factory.h"
#include "tests/extension/temp_file.h"
#include "tests/ie_standin/browser.h"
#include "tests/ie_standin/standin_object.h"

#include <gtest/gtest.h>

using ie_standin::ref_count;

namespace {

using get_class_object_t = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
using can_unload_now_t = HRESULT(WINAPI*)();
using standin_store_t = void(WINAPI*)(const wchar_t*, const wchar_t*);

std::wstring own_folder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// The DLL and the settings stand-in both come from this test's folder, where the build copies them.
class PluginDll : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings_ = LoadLibraryW((own_folder() + L"Hvtset.dll").c_str());
        ASSERT_NE(nullptr, settings_);
        store_ = reinterpret_cast<standin_store_t>(reinterpret_cast<void*>(GetProcAddress(settings_, "standin_store")));
        ASSERT_NE(nullptr, store_);
        load_plugin();
    }
    void load_plugin()
    {
        dll_ = LoadLibraryW((own_folder() + L"HvTavPluginIe8.dll").c_str());
        ASSERT_NE(nullptr, dll_);
        get_class_object_ = reinterpret_cast<get_class_object_t>(
            reinterpret_cast<void*>(GetProcAddress(dll_, "DllGetClassObject")));
        can_unload_now_ = reinterpret_cast<can_unload_now_t>(
            reinterpret_cast<void*>(GetProcAddress(dll_, "DllCanUnloadNow")));
        ASSERT_NE(nullptr, get_class_object_);
        ASSERT_NE(nullptr, can_unload_now_);
    }
    void TearDown() override
    {
        if (store_)
            store_(L"quicklink_filename", nullptr);
        if (dll_ && can_unload_now_ && can_unload_now_() == S_OK)
            FreeLibrary(dll_);
        if (settings_)
            FreeLibrary(settings_);
    }

    HMODULE settings_ = nullptr;
    HMODULE dll_ = nullptr;
    standin_store_t store_ = nullptr;
    get_class_object_t get_class_object_ = nullptr;
    can_unload_now_t can_unload_now_ = nullptr;
};

} // namespace

TEST_F(PluginDll, ObjectFromTheClassFactoryFollowsTheBrowserThroughATab)
{
    temp_file links(
        "[shortcutrecord]\r\nurl=http://first.example/login\r\nmanifest=C:\\own\\first.xml\r\nprofile=4\r\n");
    store_(L"quicklink_filename", links.path().c_str());
    const LONG standins = ie_standin::live_objects();
    {
        hvcom::com_ptr<IClassFactory> factory;
        ASSERT_EQ(S_OK, get_class_object_(CLSID_ExtensionImpl, IID_IClassFactory, factory.put_void()));
        hvcom::com_ptr<IObjectWithSite> bho;
        ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IObjectWithSite, bho.put_void()));
        factory = nullptr;
        EXPECT_EQ(S_FALSE, can_unload_now_());

        auto browser = ie_standin::browser::create();
        auto blank = ie_standin::document::create(L"about:blank");
        browser->show(blank.get());
        ASSERT_EQ(S_OK, bho->SetSite(static_cast<IWebBrowser2*>(browser.get())));
        ASSERT_EQ(1, browser->sink_count());   // Wine's registered browser is version 8 or later

        // An ordinary navigation, its document and the page's load.
        EXPECT_FALSE(browser->before_navigate2(browser->dispatch(), L"http://portal.example/start"));
        auto start = ie_standin::document::create(L"http://portal.example/start");
        browser->show(start.get());
        browser->document_complete(browser->dispatch(), start->url());
        EXPECT_EQ(3, start->page_window()->sink_count());
        start->page_window()->fire(L"load");

        // A quick link from the product's local page: cancelled and sent to the record's URL.
        EXPECT_TRUE(browser->before_navigate2(browser->dispatch(),
                                              L"file:///C:/Program%20Files/Halvorn/qlinkload.htm#id=2"));
        ASSERT_EQ(1u, browser->navigations().size());
        EXPECT_EQ(L"http://first.example/login", browser->navigations()[0].url);
        hvcom::variant_owner profile = browser->property(L"hvffagent_profileid");
        ASSERT_EQ(VT_I4, profile.vt());
        EXPECT_EQ(4, V_I4(&profile.get()));

        // The page goes, the record's page comes (attached on progress -1 already).
        start->page_window()->fire(L"beforeunload");
        EXPECT_EQ(0, start->page_window()->sink_count());
        auto target = ie_standin::document::create(L"http://first.example/login", L"interactive");
        browser->show(target.get());
        browser->progress_change(-1, 100);
        browser->document_complete(browser->dispatch(), target->url());
        EXPECT_EQ(3, target->page_window()->sink_count());
        target->page_window()->fire(L"load");
        target->page_window()->fire(L"focus");

        // The tab closes as the browser closes it.
        target->page_window()->fire(L"beforeunload");
        browser->quit();
        EXPECT_EQ(S_OK, bho->SetSite(nullptr));
        EXPECT_EQ(0, browser->sink_count());
        EXPECT_EQ(0, target->page_window()->sink_count());
        EXPECT_EQ(1u, ref_count(browser->dispatch()));
        EXPECT_EQ(1u, ref_count(bho.get()));
        EXPECT_EQ(S_FALSE, can_unload_now_());
    }
    EXPECT_EQ(S_OK, can_unload_now_());
    EXPECT_EQ(standins, ie_standin::live_objects());
}

namespace {

BOOL CALLBACK count_plugin_window(HWND window, LPARAM counter)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (std::wstring(name) == L"HV_LocalAgentClass" || std::wstring(name) == L"HV_LocalAvatarClass")
        ++*reinterpret_cast<int*>(counter);
    return TRUE;
}

// The plug-in's windows of this thread: its communication and icon windows.
int plugin_windows()
{
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), &count_plugin_window, reinterpret_cast<LPARAM>(&count));
    return count;
}

} // namespace

// Each tab leaves no window behind, the library can go, and a reload serves the next tab.
TEST_F(PluginDll, UnloadedAndReloadedAfterEachTabItServesTheNext)
{
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        {
            hvcom::com_ptr<IClassFactory> factory;
            ASSERT_EQ(S_OK, get_class_object_(CLSID_ExtensionImpl, IID_IClassFactory, factory.put_void()));
            hvcom::com_ptr<IObjectWithSite> bho;
            ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IObjectWithSite, bho.put_void()));
            factory = nullptr;
            auto browser = ie_standin::browser::create();
            browser->create_windows(L"cycle");
            auto blank = ie_standin::document::create(L"about:blank");
            browser->show(blank.get());
            ASSERT_EQ(S_OK, bho->SetSite(static_cast<IWebBrowser2*>(browser.get())));
            auto start = ie_standin::document::create(L"http://portal.example/start");
            browser->show(start.get());
            browser->document_complete(browser->dispatch(), start->url());
            start->page_window()->fire(L"load");
            EXPECT_EQ(2, plugin_windows());
            ie_standin::pump_messages();
            // The second tab is closed while its page is still shown: quit without beforeunload.
            if (cycle != 1)
                start->page_window()->fire(L"beforeunload");
            browser->quit();
            EXPECT_EQ(S_OK, bho->SetSite(nullptr));
        }
        ie_standin::pump_messages();
        EXPECT_EQ(0, plugin_windows());
        ASSERT_EQ(S_OK, can_unload_now_());
        FreeLibrary(dll_);
        dll_ = nullptr;
        load_plugin();
    }
}
