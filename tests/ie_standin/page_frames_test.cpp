// Frames: their browsers behind IOleContainer, the climb to the top-level browser, access across
// sites; and where their pages come from (URLs, sources, encodings).
#include "tests/ie_standin/page_test_support.h"

#include "support/win_handles.h"

#include <shlguid.h>

using namespace ie_standin;
using namespace page_test;

namespace {

// The documents IOleContainer leads to, depth first as an enumeration of embedded browsers walks
// them: each frame's URL, "denied" for a browser that refuses its document, "object" for an
// embedded object that is not a browser.
void walk(IHTMLDocument2* d, std::vector<std::wstring>& seen)
{
    for (const auto& object : embedded_objects(d)) {
        auto frame = object.as<IWebBrowser2>();
        if (!frame) {
            seen.push_back(L"object");
            continue;
        }
        com_ptr<IDispatch> disp;
        if (frame->get_Document(&disp) != S_OK) {
            EXPECT_FALSE(disp);
            seen.push_back(L"denied");
            continue;
        }
        auto inner = disp.as<IHTMLDocument2>();
        ASSERT_TRUE(inner);
        bstr_owner url;
        ASSERT_EQ(S_OK, inner->get_URL(&url));
        seen.push_back(url.str());
        walk(inner.get(), seen);
    }
}

// A text as UTF-16 bytes with their byte-order mark.
std::string utf16(const std::wstring& text, bool big_endian)
{
    std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (wchar_t c : text) {
        const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        bytes += big_endian ? high : low;
        bytes += big_endian ? low : high;
    }
    return bytes;
}

page_set frame_pages()
{
    page_set pages;
    pages.add(L"https://bank.example/top.html",
              "<frameset cols='50%,50%'><frame src='a.html'><frame src='sub/b.html'></frameset>");
    pages.add(L"https://bank.example/a.html",
              "<body><iframe src='a1.html'></iframe><object data=x></object>"
              "<iframe src='https://ads.example.net/ad.html'></iframe></body>");
    pages.add(L"https://bank.example/a1.html", "<body><form><input name=user><input type=password name=pw></form>");
    pages.add(L"https://bank.example/sub/b.html", "<body><iframe src='../a1.html#x'></iframe><input name=search>");
    pages.add(L"https://ads.example.net/ad.html", "<body><input name=ad></body>");
    return pages;
}

} // namespace

TEST_F(PageModelTest, FramesAreEnumeratedDepthFirstAndOtherSitesRefuseAccess)
{
    const page_set pages = frame_pages();
    auto top = load_page(pages, L"https://bank.example/top.html");
    std::vector<std::wstring> seen;
    walk(doc2(top.get()), seen);
    const std::vector<std::wstring> expected = { L"https://bank.example/a.html", L"https://bank.example/a1.html",
                                                 L"object", L"denied", L"https://bank.example/sub/b.html",
                                                 L"https://bank.example/a1.html#x" };
    EXPECT_EQ(expected, seen);

    // Without the embeddings flag nothing is enumerated.
    com_ptr<IOleContainer> container;
    ASSERT_EQ(S_OK, hvcom::query_from(doc2(top.get()), container));
    com_ptr<IEnumUnknown> objects;
    ASSERT_EQ(S_OK, container->EnumObjects(OLECONTF_LINKS, &objects));
    IUnknown* batch[2] = {};
    ULONG fetched = 7;
    EXPECT_EQ(S_FALSE, objects->Next(2, batch, &fetched));
    EXPECT_EQ(0u, fetched);

    // The frame of another site still shows its page to the test, and access can be granted.
    browser* ad = top->frames().at(0)->current_document()->frames().at(1);
    EXPECT_FALSE(ad->accessible());
    ASSERT_TRUE(ad->current_document());
    EXPECT_TRUE(ad->current_document()->element_by_name(L"ad"));
    ad->set_accessible(true);
    seen.clear();
    walk(doc2(top.get()), seen);
    EXPECT_EQ(L"https://ads.example.net/ad.html", seen.at(3));
}

TEST_F(PageModelTest, FrameBrowsersClimbToTheTopLevelBrowser)
{
    const page_set pages = frame_pages();
    auto tab = browser::create();
    auto top = load_page(pages, L"https://bank.example/top.html");
    tab->show(top.get());
    document* inner = top->frames().at(0)->current_document()->frames().at(0)->current_document();
    ASSERT_EQ(L"https://bank.example/a1.html", inner->url());

    // From the innermost document: its browser, then Parent and the service of the document
    // holding the frame, until TopLevelContainer says so.
    com_ptr<IWebBrowser2> at;
    ASSERT_EQ(S_OK, static_cast<IServiceProvider*>(inner)->QueryService(SID_SWebBrowserApp, IID_IWebBrowser2,
                                                                         at.put_void()));
    int climbs = 0;
    for (;;) {
        VARIANT_BOOL top_level = VARIANT_FALSE;
        ASSERT_EQ(S_OK, at->get_TopLevelContainer(&top_level));
        if (top_level == VARIANT_TRUE)
            break;
        com_ptr<IDispatch> parent;
        ASSERT_EQ(S_OK, at->get_Parent(&parent));
        ASSERT_TRUE(parent.as<IHTMLDocument2>()) << "a frame's parent is the document that holds it";
        com_ptr<IServiceProvider> services = parent.as<IServiceProvider>();
        com_ptr<IWebBrowser2> up;
        ASSERT_EQ(S_OK, services->QueryService(SID_SWebBrowserApp, IID_IWebBrowser2, up.put_void()));
        at = up;
        ASSERT_LT(++climbs, 10);
    }
    EXPECT_EQ(2, climbs);
    EXPECT_TRUE(hvcom::same_object(at.get(), tab->dispatch()));
    // The top-level browser is its own parent.
    com_ptr<IDispatch> parent;
    ASSERT_EQ(S_OK, at->get_Parent(&parent));
    EXPECT_TRUE(hvcom::same_object(parent.get(), tab->dispatch()));
    tab->show(nullptr);
}

TEST_F(PageModelTest, DocumentsShareThePageWindowOfTheirTopLevelBrowser)
{
    const page_set pages = frame_pages();
    auto tab = browser::create();
    auto top = load_page(pages, L"https://bank.example/top.html");
    tab->show(top.get());
    document* frame = top->frames().at(1)->current_document();
    HWND hwnd = reinterpret_cast<HWND>(1);
    EXPECT_EQ(E_FAIL, static_cast<IOleWindow*>(top.get())->GetWindow(&hwnd));
    EXPECT_EQ(nullptr, hwnd);
    SHANDLE_PTR frame_window = 1;
    EXPECT_EQ(E_FAIL, tab->get_HWND(&frame_window));

    browser_windows& windows = tab->create_windows();
    ASSERT_EQ(S_OK, static_cast<IOleWindow*>(top.get())->GetWindow(&hwnd));
    EXPECT_EQ(windows.page(), hwnd);
    ASSERT_EQ(S_OK, static_cast<IOleWindow*>(frame)->GetWindow(&hwnd));
    EXPECT_EQ(windows.page(), hwnd);
    ASSERT_EQ(S_OK, tab->get_HWND(&frame_window));
    EXPECT_EQ(windows.frame(), reinterpret_cast<HWND>(frame_window));

    // The chain the browser builds: page window, view, tab, frame tab, frame.
    const wchar_t* chain[] = { L"Internet Explorer_Server", L"Shell DocObject View", L"TabWindowClass",
                               L"Frame Tab", L"IEFrame" };
    HWND w = windows.page();
    for (const wchar_t* expected : chain) {
        wchar_t name[64] = {};
        GetClassNameW(w, name, 64);
        EXPECT_STREQ(expected, name);
        w = GetParent(w);
    }
    EXPECT_TRUE(IsWindowVisible(windows.tab()));
    windows.show_tab(false);
    EXPECT_FALSE(IsWindowVisible(windows.tab()));
    wchar_t caption[128] = {};
    GetWindowTextW(windows.frame(), caption, 128);
    EXPECT_STREQ(L"Windows Internet Explorer", caption);   // the frameset page has no title

    top->set_window_handle(reinterpret_cast<HWND>(0x1234));
    ASSERT_EQ(S_OK, static_cast<IOleWindow*>(top.get())->GetWindow(&hwnd));
    EXPECT_EQ(reinterpret_cast<HWND>(0x1234), hwnd);
    tab->show(nullptr);
}

TEST_F(PageModelTest, FramesWithoutPagesShowEmptyDocumentsAndSelfFramingEnds)
{
    page_set pages;
    pages.add(L"https://loop.example/", "<iframe src='/'></iframe><iframe></iframe><iframe src='missing.html'>");
    auto top = load_page(pages, L"https://loop.example/");
    ASSERT_EQ(3u, top->frames().size());
    EXPECT_EQ(L"about:blank", top->frames()[1]->current_document()->url());
    EXPECT_TRUE(top->frames()[1]->accessible());   // about:blank belongs to its page's site
    document* missing = top->frames()[2]->current_document();
    EXPECT_EQ(L"https://loop.example/missing.html", missing->url());
    EXPECT_TRUE(missing->body());
    // The page frames itself: eight levels of frames are loaded, the frames of the eighth show
    // empty pages.
    int depth = 0;
    document* d = top.get();
    for (; !d->frames().empty(); d = d->frames()[0]->current_document())
        ++depth;
    EXPECT_EQ(9, depth);
    EXPECT_EQ(0u, d->body()->child_count());
}

TEST_F(PageModelTest, FrameTestAttributesSetAccessAndFailures)
{
    page_set pages;
    pages.add(L"https://a.example/", "<iframe src='https://b.example/' data-standin-access=allowed></iframe>"
                                     "<iframe src='/same' data-standin-access=denied></iframe>"
                                     "<iframe src='/same' data-standin-browser-fail='get_Document=S_FALSE'></iframe>");
    pages.add(L"https://b.example/", "<html data-standin-ready=loading data-standin-document-fail=get_all><body>");
    auto top = load_page(pages, L"https://a.example/");
    ASSERT_EQ(3u, top->frames().size());
    std::vector<HRESULT> results;
    for (browser* f : top->frames()) {
        com_ptr<IDispatch> disp;
        results.push_back(f->get_Document(&disp));
        EXPECT_EQ(results.back() == S_OK, static_cast<bool>(disp));
    }
    EXPECT_EQ((std::vector<HRESULT>{ S_OK, E_ACCESSDENIED, S_FALSE }), results);
    document* b = top->frames()[0]->current_document();
    bstr_owner state;
    ASSERT_EQ(S_OK, doc2(b)->get_readyState(&state));
    EXPECT_EQ(L"loading", state.str());
    com_ptr<IHTMLElementCollection> all;
    EXPECT_EQ(E_FAIL, doc2(b)->get_all(&all));
    EXPECT_FALSE(all);

    EXPECT_THROW(parse_page("<iframe data-standin-access=maybe></iframe>"), std::runtime_error);
    EXPECT_THROW(parse_page("<input data-standin-colour=red>"), std::runtime_error);
    EXPECT_THROW(parse_page("<input data-standin-box='1 2 3'>"), std::runtime_error);
}

TEST_F(PageModelTest, UrlsResolveAsTheBrowserResolvesThem)
{
    struct url_case {
        const wchar_t* base;
        const wchar_t* ref;
        const wchar_t* resolved;
    } const cases[] = {
        { L"https://h.example/a/b.html?q=1#f", L"c.html", L"https://h.example/a/c.html" },
        { L"https://h.example/a/b.html", L"../c.html?x", L"https://h.example/c.html?x" },
        { L"https://h.example/a/b.html", L"/root/./d/../e.html", L"https://h.example/root/e.html" },
        { L"https://h.example/a/b.html", L"//cdn.example/f.html", L"https://cdn.example/f.html" },
        { L"https://h.example/a/b.html?q", L"?r", L"https://h.example/a/b.html?r" },
        { L"https://h.example/a/b.html#x", L"#y", L"https://h.example/a/b.html#y" },
        { L"https://h.example/a/b.html", L"", L"https://h.example/a/b.html" },
        { L"https://h.example", L"x.html", L"https://h.example/x.html" },
        { L"https://h.example/a/", L"HTTP://Other.example/", L"HTTP://Other.example/" },
        { L"file:///C:/pages/top.html", L"f/in.html", L"file:///C:/pages/f/in.html" },
        { L"https://h.example/a/b.html", L"javascript:void(0)", L"javascript:void(0)" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.resolved, resolve_url(c.base, c.ref)) << narrow(c.base) << " + " << narrow(c.ref);

    struct site_case {
        const wchar_t* page;
        const wchar_t* frame;
        bool same;
    } const sites[] = {
        { L"https://h.example/a", L"https://H.EXAMPLE/b", true },
        { L"https://h.example/a", L"http://h.example/a", false },
        { L"https://h.example/a", L"https://h.example:8443/a", false },
        { L"https://h.example/a", L"https://sub.h.example/a", false },
        { L"https://h.example/a", L"about:blank", true },
        { L"file:///C:/x.html", L"file:///D:/y.html", true },
    };
    for (const auto& s : sites)
        EXPECT_EQ(s.same, same_site(s.page, s.frame)) << narrow(s.page) << " / " << narrow(s.frame);

    EXPECT_EQ(L"C:\\pages\\a b.html", file_path(L"file:///C:/pages/a%20b.html"));
    EXPECT_EQ(L"file:///C:/pages/a.html", file_url(L"C:\\pages\\a.html"));
    EXPECT_EQ(L"caf\u00E9", percent_decoded(L"caf%C3%A9"));
    EXPECT_EQ(L"100%", percent_decoded(L"100%"));
}

TEST_F(PageModelTest, PageTextIsReadInItsOwnEncoding)
{
    struct encoding_case {
        std::string bytes;
        const wchar_t* label;   // the LABEL's text
    } const cases[] = {
        { "<label>Caf\xC3\xA9</label>", L"Caf\u00E9" },                                     // UTF-8
        { "\xEF\xBB\xBF<label>Caf\xC3\xA9</label>", L"Caf\u00E9" },                         // UTF-8 with its mark
        { "<label>Caf\xE9</label>", L"Caf\u00E9" },                                         // Windows-1252
        { "<meta charset=windows-1251><label>\xCF\xE0\xF0\xEE\xEB\xFC</label>", L"\u041F\u0430\u0440\u043E\u043B\u044C" },
        { utf16(L"<label>\u00E9\u20AC</label>", false), L"\u00E9\u20AC" },
        { utf16(L"<label>\u00E9\u20AC</label>", true), L"\u00E9\u20AC" },
    };
    for (const auto& c : cases) {
        auto d = parse_page(c.bytes);
        auto labels = d->elements(L"label");
        ASSERT_EQ(1u, labels.size()) << c.bytes;
        EXPECT_EQ(c.label, labels[0]->text_content()) << c.bytes;
    }
    auto saved = parse_page("<!-- saved from url=(0029)https://mail.example/login -->\r\n<input>");
    EXPECT_EQ(L"https://mail.example/login", saved->url());
    EXPECT_EQ(L"about:blank", parse_page("<input>")->url());
}

TEST_F(PageModelTest, SavedPagesLoadWithTheirFramesFromBesideThem)
{
    wchar_t temp[MAX_PATH] = {};
    ASSERT_NE(0u, GetTempPathW(MAX_PATH, temp));
    const std::wstring folder = std::wstring(temp) + L"page_model_saved";
    CreateDirectoryW(folder.c_str(), nullptr);
    CreateDirectoryW((folder + L"\\login_files").c_str(), nullptr);
    const auto write = [](const std::wstring& path, const std::string& text) {
        win::unique_hfile f(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        ASSERT_TRUE(f);
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(f.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
    };
    write(folder + L"\\login.html", "<!-- saved from url=(0031)https://portal.example/start -->\n"
                                    "<iframe src='login_files/frame.html'></iframe>"
                                    "<iframe src='https://widgets.example/w/chat.html'></iframe>");
    write(folder + L"\\login_files\\frame.html", "<input name=inframe>");
    write(folder + L"\\chat.html", "<input name=chat>");

    auto d = load_page_file(folder + L"\\login.html");
    EXPECT_EQ(L"https://portal.example/start", d->url());
    ASSERT_EQ(2u, d->frames().size());
    document* frame = d->frames()[0]->current_document();
    EXPECT_EQ(L"https://portal.example/login_files/frame.html", frame->url());
    EXPECT_TRUE(frame->element_by_name(L"inframe"));
    // Another site's frame: its file by its last segment, behind a refusing browser.
    EXPECT_TRUE(d->frames()[1]->current_document()->element_by_name(L"chat"));
    EXPECT_FALSE(d->frames()[1]->accessible());

    DeleteFileW((folder + L"\\login_files\\frame.html").c_str());
    DeleteFileW((folder + L"\\chat.html").c_str());
    DeleteFileW((folder + L"\\login.html").c_str());
    RemoveDirectoryW((folder + L"\\login_files").c_str());
    RemoveDirectoryW(folder.c_str());
    EXPECT_THROW(load_page_file(folder + L"\\login.html"), std::runtime_error);
}
