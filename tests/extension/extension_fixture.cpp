#include "tests/extension/extension_fixture.h"

#include "tests/extension/trace_checks.h"
#include "tests/trace/recording_storage.h"

#include <gtest/gtest.h>

namespace {

IUnknown* identity_of(IUnknown* p)
{
    if (!p)
        return nullptr;
    hvcom::com_ptr<IUnknown> unknown;
    p->QueryInterface(IID_IUnknown, unknown.put_void());
    return unknown.get();   // the object outlives the call; only the address is kept
}

} // namespace

HRESULT recording_extension::Initialize()
{
    calls.push_back("Initialize");
    return CExtensionImpl::Initialize();
}

HRESULT recording_extension::Uninitialize()
{
    calls.push_back("Uninitialize");
    return CExtensionImpl::Uninitialize();
}

void recording_extension::note_pair(IWebBrowser2* browser, IHTMLDocument2* document)
{
    loaded_browser = identity_of(browser);
    loaded_document = identity_of(document);
}

HRESULT recording_extension::OnLoad(IWebBrowser2* browser, IHTMLDocument2* document)
{
    calls.push_back("OnLoad");
    note_pair(browser, document);
    return CExtensionImpl::OnLoad(browser, document);
}

HRESULT recording_extension::OnUnload(IWebBrowser2* browser, IHTMLDocument2* document)
{
    calls.push_back("OnUnload");
    note_pair(browser, document);
    return CExtensionImpl::OnUnload(browser, document);
}

HRESULT recording_extension::OnActivate()
{
    calls.push_back("OnActivate");
    return CExtensionImpl::OnActivate();
}

HRESULT recording_extension::OnDeactivate()
{
    calls.push_back("OnDeactivate");
    return CExtensionImpl::OnDeactivate();
}

HRESULT recording_extension::OnQuickLink(IWebBrowser2* browser, BSTR url, BSTR* new_url)
{
    calls.push_back("OnQuickLink");
    return CExtensionImpl::OnQuickLink(browser, url, new_url);
}

extension_ptr make_extension()
{
    hvcom::com_object<recording_extension>* raw = nullptr;
    EXPECT_EQ(S_OK, hvcom::com_object<recording_extension>::create_instance(&raw));
    return extension_ptr(raw);
}

void ExtensionTest::SetUp()
{
    TracingOn::SetUp();
    g_fIsIE8 = true;
    objects_before_ = g_lObjects;
    standins_before_ = ie_standin::live_objects();
    browser_ = ie_standin::browser::create();
    page_ = ie_standin::document::create(L"http://site.example/page");
    browser_->show(page_.get());
    ext_ = make_extension();
}

void ExtensionTest::TearDown()
{
    if (ext_ && !closed_)
        close_tab();
    ext_ = nullptr;
    page_ = nullptr;
    browser_ = nullptr;
    EXPECT_EQ(objects_before_, g_lObjects) << "a CExtensionImpl outlived the test";
    EXPECT_EQ(standins_before_, ie_standin::live_objects()) << "a stand-in object outlived the test";
    g_fIsIE8 = false;
    TracingOn::TearDown();
}

void ExtensionTest::sit()
{
    ASSERT_EQ(S_OK, site_part()->SetSite(static_cast<IWebBrowser2*>(browser_.get())));
}

void ExtensionTest::close_tab()
{
    closed_ = true;
    if (auto* d = browser_->current_document())
        if (auto* w = d->page_window())
            w->fire(L"beforeunload");
    browser_->quit();
    site_part()->SetSite(nullptr);
}

void ExtensionTest::invoke(DISPID id, DISPPARAMS* params)
{
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO exception = {};
    UINT argument_error = 12345;
    EXPECT_EQ(S_OK, sink()->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, params, &result,
                                   &exception, &argument_error));
    EXPECT_EQ(VT_EMPTY, V_VT(&result));
    EXPECT_EQ(nullptr, exception.bstrDescription);
    EXPECT_EQ(12345u, argument_error);
}

bool ExtensionTest::traced(char type, const std::wstring& fragment) const { return ::traced(type, fragment); }

bool ExtensionTest::traced_failure(const std::wstring& source, const std::wstring& expression) const
{
    return ::traced_failure(source, expression);
}

bool ExtensionTest::marker_set(ie_standin::document* d) const
{
    return d->root()->get(COOKIE_HTMLADVISED).is_bool_true();
}
