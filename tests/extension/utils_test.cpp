// The document-model helpers: root-element attributes, label trim, outer HTML without password
// values, the climb to the top-level browser, a browser's URL and the tab window of a document.
#include "include_extension/Utils.h"

#include "support/com/object.h"
#include "support/com/variant.h"
#include "tests/ie_standin/browser.h"
#include "tests/ie_standin/notimpl_bases.h"
#include "tests/trace/recording_storage.h"
#include "tests/trace/trace_fixture.h"

#include <gtest/gtest.h>
#include <oleidl.h>
#include <shlguid.h>

#include <string>
#include <vector>

namespace {

std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// A browser of a frame tree that the test wires as it likes, including trees no real browser
// builds (a parent that is the browser itself, a ring of parents).
class tree_browser : public hvcom::object_root,
                     public ie_standin::IWebBrowser2_notimpl<>,
                     public ie_standin::IServiceProvider_notimpl<> {
public:
    HRESULT internal_query_interface(REFIID riid, void** object) noexcept
    {
        return hvcom::query_interface_map(riid, object,
            { hvcom::iface<IWebBrowser2>(this), hvcom::iface_as<IWebBrowser2>(IID_IDispatch, this),
              hvcom::iface<IServiceProvider>(this) });
    }
    HRESULT STDMETHODCALLTYPE get_TopLevelContainer(VARIANT_BOOL* p) override
    {
        ++asked;
        *p = top ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    // The parent "document": this object's own service provider answers the parent browser.
    HRESULT STDMETHODCALLTYPE get_Parent(IDispatch** p) override
    {
        *p = nullptr;
        if (!parent)
            return E_FAIL;
        *p = static_cast<IWebBrowser2*>(this);
        (*p)->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE QueryService(REFGUID service, REFIID riid, void** object) override
    {
        *object = nullptr;
        if (!IsEqualGUID(service, SID_SWebBrowserApp) || !parent)
            return E_NOINTERFACE;
        return parent->QueryInterface(riid, object);
    }

    bool top = false;
    IWebBrowser2* parent = nullptr;   // no reference: the test owns every browser of the tree
    int asked = 0;
};

using tree_browser_ptr = hvcom::com_ptr<hvcom::com_object<tree_browser>>;

tree_browser_ptr make_tree_browser()
{
    hvcom::com_object<tree_browser>* raw = nullptr;
    EXPECT_EQ(S_OK, hvcom::com_object<tree_browser>::create_instance(&raw));
    return tree_browser_ptr(raw);
}

IWebBrowser2* as_browser(const tree_browser_ptr& b) { return static_cast<IWebBrowser2*>(b.get()); }

// A document that has only a window.
class windowed_document : public hvcom::object_root, public IOleWindow {
public:
    HRESULT internal_query_interface(REFIID riid, void** object) noexcept
    {
        return hvcom::query_interface_map(riid, object, { hvcom::iface<IOleWindow>(this) });
    }
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override
    {
        if (FAILED(result))
            return result;
        *window = hwnd;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    HWND hwnd = nullptr;
    HRESULT result = S_OK;
};

class window_owner {
public:
    window_owner(const wchar_t* class_name, HWND parent)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = class_name;
        RegisterClassW(&wc);   // again for a second window of the class: already there
        hwnd = CreateWindowExW(0, class_name, L"", parent ? WS_CHILD : WS_OVERLAPPED, 0, 0, 10, 10, parent,
                               nullptr, wc.hInstance, nullptr);
    }
    ~window_owner() { DestroyWindow(hwnd); }
    window_owner(const window_owner&) = delete;
    window_owner& operator=(const window_owner&) = delete;
    HWND hwnd;
};

} // namespace

using DocumentHelpers = tracetest::TracingOn;

TEST(TrimHTMLSpaces, RemovesLabelPaddingOnlyAtTheEnds)
{
    const struct {
        const wchar_t* text;
        const wchar_t* trimmed;
    } cases[] = {
        { L"&* User name:\u00A0", L"User name:" },
        { L"Pass word :", L"Pass word :" },        // colon and inner blanks stay
        { L"***", L"" },
        { L" \t\v\n&*\u00A0", L"" },
        { L"Remember me\r", L"Remember me\r" },     // carriage return is not padding
        { L"\r Name", L"\r Name" },
        { L"a&b*c", L"a&b*c" },
        { L"", L"" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.trimmed, TrimHTMLSpaces(c.text)) << narrow(c.text);
}

TEST_F(DocumentHelpers, RootElementAttributes)
{
    auto page = ie_standin::document::create(L"http://site.example/");
    IUnknown* doc = static_cast<IHTMLDocument2*>(page.get());
    const wchar_t name[] = L"hvffagent_docid";

    hvcom::variant_owner value = hvcom::variant_owner::from_i4(5);
    EXPECT_TRUE(SetDocAttr(doc, name, value.get()));
    hvcom::variant_owner read;
    ASSERT_TRUE(GetDocAttr(doc, name, read.ptr()));
    ASSERT_EQ(VT_I4, read.vt());
    EXPECT_EQ(5, V_I4(read.ptr()));

    EXPECT_TRUE(RemoveDocAttr(doc, name));
    EXPECT_FALSE(RemoveDocAttr(doc, name));   // gone already
    ASSERT_TRUE(GetDocAttr(doc, name, read.ptr()));
    EXPECT_EQ(VT_NULL, read.vt());            // as the browser answers a missing attribute

    // Not a document: nothing is read or written, and the output stays as it was.
    auto element = ie_standin::element::create(L"div");
    IUnknown* not_doc = static_cast<IHTMLElement*>(element.get());
    hvcom::variant_owner untouched = hvcom::variant_owner::from_i4(9);
    EXPECT_FALSE(GetDocAttr(not_doc, name, untouched.ptr()));
    EXPECT_EQ(9, V_I4(untouched.ptr()));
    EXPECT_FALSE(SetDocAttr(not_doc, name, value.get()));
    EXPECT_FALSE(RemoveDocAttr(nullptr, name));
    EXPECT_FALSE(element->has(name));
}

TEST_F(DocumentHelpers, OuterHtmlNeverShowsAPasswordValue)
{
    auto form = ie_standin::element::create(L"form");
    auto password = ie_standin::element::create(L"input");
    password->set(L"type", L"password");
    password->set(L"name", L"pw");
    password->set(L"value", L"s3cret");
    form->append(password.get());
    auto text = ie_standin::element::create(L"input");
    text->set(L"name", L"user");

    EXPECT_EQ(L"<INPUT name=\"user\">", GetElementOuterHTML(static_cast<IHTMLElement*>(text.get())));
    EXPECT_EQ(L"<INPUT name=\"user\">", GetElementOuterHTML(static_cast<IHTMLDOMNode*>(text.get())));
    for (IUnknown* e : { static_cast<IUnknown*>(static_cast<IHTMLElement*>(password.get())),
                         static_cast<IUnknown*>(static_cast<IHTMLElement*>(form.get())) }) {
        const std::wstring html = GetElementOuterHTML(e);
        EXPECT_EQ(std::wstring::npos, html.find(L"s3cret")) << narrow(html);
        EXPECT_FALSE(html.empty());
    }
    EXPECT_EQ(L"", GetElementOuterHTML(nullptr));
}

TEST_F(DocumentHelpers, TheClimbEndsAtTheTopOrWhereTheTreeGoesWrong)
{
    auto top = make_tree_browser();
    auto frame = make_tree_browser();
    auto inner = make_tree_browser();
    top->top = true;
    frame->parent = as_browser(top);
    inner->parent = as_browser(frame);
    EXPECT_EQ(as_browser(top), GetTopLevelBrowser(as_browser(inner)).get());
    EXPECT_EQ(as_browser(top), GetTopLevelBrowser(as_browser(top)).get());
    EXPECT_EQ(nullptr, GetTopLevelBrowser(nullptr).get());

    // A frame whose parent cannot be reached: the frame is as high as the climb gets.
    inner->parent = nullptr;
    EXPECT_EQ(as_browser(inner), GetTopLevelBrowser(as_browser(inner)).get());

    // A browser that is its own parent, and a ring of two: the climb stops.
    inner->parent = as_browser(inner);
    EXPECT_EQ(as_browser(inner), GetTopLevelBrowser(as_browser(inner)).get());
    inner->parent = as_browser(frame);
    frame->parent = as_browser(inner);
    inner->asked = frame->asked = 0;
    EXPECT_TRUE(GetTopLevelBrowser(as_browser(inner)));
    EXPECT_EQ(64, inner->asked + frame->asked);
    inner->parent = frame->parent = nullptr;   // no reference cycles to leave behind
}

TEST_F(DocumentHelpers, TopLevelDocumentAndBrowserUrl)
{
    auto browser = ie_standin::browser::create();
    auto page = ie_standin::document::create(L"http://site.example/logon?x=1");
    browser->show(page.get());

    hvcom::com_ptr<IHTMLDocument2> top = GetTopLevelDocument(static_cast<IHTMLDocument2*>(page.get()));
    EXPECT_TRUE(hvcom::same_object(top.get(), static_cast<IHTMLDocument2*>(page.get())));
    EXPECT_EQ(L"http://site.example/logon?x=1", GetBrowserURL(static_cast<IWebBrowser2*>(browser.get())).str());

    // A document that no browser shows, and a browser that shows none.
    auto loose = ie_standin::document::create(L"http://loose.example/");
    EXPECT_FALSE(GetTopLevelDocument(static_cast<IHTMLDocument2*>(loose.get())));
    EXPECT_FALSE(GetTopLevelDocument(nullptr));
    auto empty = ie_standin::browser::create();
    EXPECT_EQ(nullptr, GetBrowserURL(static_cast<IWebBrowser2*>(empty.get())).get());
    EXPECT_EQ(nullptr, GetBrowserURL(nullptr).get());
}

TEST_F(DocumentHelpers, TabWindowOfADocument)
{
    window_owner frame(L"IEFrame", nullptr);
    window_owner tab(L"TabWindowClass", frame.hwnd);
    window_owner view(L"Shell DocObject View", tab.hwnd);
    window_owner server(L"Internet Explorer_Server", view.hwnd);
    window_owner lonely(L"Internet Explorer_Server", nullptr);
    ASSERT_TRUE(server.hwnd && lonely.hwnd);

    hvcom::com_object<windowed_document>* raw = nullptr;
    ASSERT_EQ(S_OK, hvcom::com_object<windowed_document>::create_instance(&raw));
    hvcom::com_ptr<hvcom::com_object<windowed_document>> doc(raw);
    IUnknown* unknown = static_cast<IOleWindow*>(doc.get());
    const HWND unset = reinterpret_cast<HWND>(0x1234);

    const struct {
        const char* label;
        HWND window;
        HRESULT result;
        HRESULT expected;
        HWND tab;
    } cases[] = {
        { "page view inside a tab", server.hwnd, S_OK, S_OK, tab.hwnd },
        { "the tab window itself", tab.hwnd, S_OK, S_OK, tab.hwnd },
        { "a window outside any tab", lonely.hwnd, S_OK, S_OK, nullptr },
        { "above the tab", frame.hwnd, S_OK, S_OK, nullptr },
        { "no window", reinterpret_cast<HWND>(0x5678), S_OK, S_OK, unset },
        { "window refused", server.hwnd, E_ACCESSDENIED, E_ACCESSDENIED, unset },
    };
    for (const auto& c : cases) {
        doc->hwnd = c.window;
        doc->result = c.result;
        HWND found = unset;
        EXPECT_EQ(c.expected, GetTopLevelTab(unknown, &found)) << c.label;
        EXPECT_EQ(c.tab, found) << c.label;
    }
    HWND found = unset;
    auto page = ie_standin::document::create(L"http://site.example/");   // no IOleWindow
    EXPECT_EQ(E_NOINTERFACE, GetTopLevelTab(static_cast<IHTMLDocument2*>(page.get()), &found));
    EXPECT_EQ(unset, found);
}
