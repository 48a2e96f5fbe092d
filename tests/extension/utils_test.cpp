// The document-model helpers: root-element attributes, label trim, outer HTML without password
// values, the climb to the top-level browser, a browser's URL and the tab window of a document.
#include "include_extension/Utils.h"

#include "support/com/object.h"
#include "support/com/variant.h"
#include "support/name_tables.h"
#include "tests/extension/trace_checks.h"
#include "tests/ie_standin/page_model.h"
#include "tests/ie_standin/notimpl_bases.h"
#include "tests/trace/recording_storage.h"
#include "tests/trace/trace_fixture.h"

#include <gtest/gtest.h>
#include <shlguid.h>

#include <string>
#include <vector>

using namespace ie_standin;
using hvcom::com_ptr;

namespace {

IHTMLDocument2* doc2(document* d) { return static_cast<IHTMLDocument2*>(d); }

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

TEST_F(DocumentHelpers, OuterHtmlNeverShowsAControlValue)
{
    auto form = ie_standin::element::create(L"form");
    form->set(L"id", L"f");
    auto password = ie_standin::element::create(L"input");
    password->set(L"type", L"password");
    password->set(L"name", L"pw");
    password->set(L"value", L"s3cret");
    form->append(password.get());
    auto text = ie_standin::element::create(L"input");
    text->set(L"name", L"user");
    text->set(L"value", L"typed");
    auto untyped = ie_standin::element::create(L"input");
    untyped->set(L"name", L"user");
    untyped->set(L"value", L"typed");
    untyped->faults().fail(L"get_tagName");
    untyped->faults().fail(L"get_type");
    auto box = ie_standin::element::create(L"div");
    auto inner = ie_standin::element::create(L"p");
    box->append(inner.get());

    const struct {
        IUnknown* element;
        const wchar_t* expected;
    } cases[] = {
        { static_cast<IHTMLElement*>(text.get()), L"<INPUT type=text name=\"user\" id=\"\">" },
        { static_cast<IHTMLDOMNode*>(text.get()), L"<INPUT type=text name=\"user\" id=\"\">" },
        { static_cast<IHTMLElement*>(password.get()), L"<INPUT type=password name=\"pw\" id=\"\">" },
        { static_cast<IHTMLElement*>(untyped.get()), L"<INPUT type=? name=\"user\" id=\"\">" },
        { static_cast<IHTMLElement*>(form.get()), L"<FORM name=\"\" id=\"f\"> ..." },
        { static_cast<IHTMLElement*>(box.get()), L"<DIV><P></P></DIV>" },
        { nullptr, L"" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, GetElementOuterHTML(c.element));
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

TEST_F(DocumentHelpers, FramesClimbToTheTabsBrowserAndDocument)
{
    page_set site;
    site.add(L"https://bank.example/inner.html", "<input name=deepest>")
        .add(L"https://bank.example/outer.html", "<iframe src=inner.html></iframe>")
        .add(L"https://bank.example/login", "<iframe src=outer.html></iframe>");
    auto page = load_page(site, L"https://bank.example/login");
    auto tab = browser::create();
    tab->show(page.get());
    ASSERT_EQ(1u, page->frames().size());
    browser* outer = page->frames()[0];
    com_ptr<IDispatch> outer_disp;
    ASSERT_EQ(S_OK, outer->get_Document(&outer_disp));
    document* outer_doc = static_cast<document*>(outer_disp.as<IHTMLDocument2>().get());
    ASSERT_EQ(1u, outer_doc->frames().size());
    browser* inner = outer_doc->frames()[0];
    com_ptr<IDispatch> inner_disp;
    ASSERT_EQ(S_OK, inner->get_Document(&inner_disp));

    IWebBrowser2* top = static_cast<IWebBrowser2*>(tab.get());
    EXPECT_EQ(top, GetTopLevelBrowser(static_cast<IWebBrowser2*>(inner)).get());
    EXPECT_EQ(top, GetTopLevelBrowser(static_cast<IWebBrowser2*>(outer)).get());
    EXPECT_EQ(top, GetTopLevelBrowser(top).get());

    // From an element deep in the frames: the tab's own document.
    document* inner_doc = static_cast<document*>(inner_disp.as<IHTMLDocument2>().get());
    element* deepest = inner_doc->element_by_name(L"deepest");
    ASSERT_TRUE(deepest);
    EXPECT_TRUE(hvcom::same_object(GetTopLevelDocument(static_cast<IHTMLElement*>(deepest)).get(), doc2(page.get())));
    EXPECT_EQ(L"https://bank.example/inner.html", GetBrowserURL(static_cast<IWebBrowser2*>(inner)).str());
}

TEST_F(DocumentHelpers, TabWindowOfADocument)
{
    page_set site;
    site.add(L"https://bank.example/frame.html", "<input name=inner>")
        .add(L"https://bank.example/login", "<iframe src=frame.html></iframe>");
    auto page = load_page(site, L"https://bank.example/login");
    auto tab = browser::create();
    tab->show(page.get());
    const browser_windows& windows = tab->create_windows(L"Bank");
    ASSERT_EQ(1u, page->frames().size());
    com_ptr<IDispatch> frame_disp;
    ASSERT_EQ(S_OK, page->frames()[0]->get_Document(&frame_disp));
    window_owner lonely(L"Internet Explorer_Server", nullptr);
    const HWND unset = reinterpret_cast<HWND>(0x1234);

    const struct {
        const char* label;
        IUnknown* document;
        HWND window;       // the document's own window instead of the browser's page window
        const wchar_t* fail;
        HRESULT expected;
        HWND tab;
    } cases[] = {
        { "the page", doc2(page.get()), nullptr, nullptr, S_OK, windows.tab() },
        { "a frame shares the page window", frame_disp.get(), nullptr, nullptr, S_OK, windows.tab() },
        { "the tab window itself", doc2(page.get()), windows.tab(), nullptr, S_OK, windows.tab() },
        { "above the tab", doc2(page.get()), windows.frame(), nullptr, S_OK, nullptr },
        { "a window outside any tab", doc2(page.get()), lonely.hwnd, nullptr, S_OK, nullptr },
        { "a handle that is no window", doc2(page.get()), reinterpret_cast<HWND>(0x5678), nullptr, S_OK, unset },
        { "window refused", doc2(page.get()), nullptr, L"GetWindow", E_FAIL, unset },
        { "no window interface", doc2(page.get()), nullptr, L"IOleWindow", E_INVALIDARG, unset },
    };
    for (const auto& c : cases) {
        page->set_window_handle(c.window);
        page->faults().clear();
        if (c.fail)
            page->faults().fail(c.fail, c.fail[0] == L'I' ? E_NOINTERFACE : E_FAIL);
        HWND found = unset;
        EXPECT_EQ(c.expected, GetTopLevelTab(c.document, &found)) << c.label;
        EXPECT_EQ(c.tab, found) << c.label;
    }
    page->faults().clear();
    page->set_window_handle(nullptr);
    EXPECT_TRUE(traced('U', L"Plug in hwndtab = "));
    EXPECT_TRUE(traced('U', L"[" + describe_window(windows.tab()) + L"]"));
    EXPECT_TRUE(traced('U', L"[INVALID_WINDOW]"));   // no tab above the window
    EXPECT_TRUE(traced_failure(L"Utils", L"GetDocumentHWND(document, &window)"));

    HWND window = unset;
    EXPECT_EQ(E_INVALIDARG, GetDocumentHWND(nullptr, &window));
    EXPECT_EQ(unset, window);
    EXPECT_TRUE(traced('U', L"cpow = 0x0, *phwnd = 0x1234"));
    EXPECT_TRUE(traced('E', std::to_wstring(static_cast<int>(E_INVALIDARG)) + L" "));
    EXPECT_EQ(S_OK, GetDocumentHWND(doc2(page.get()), &window));
    EXPECT_EQ(windows.page(), window);
}
