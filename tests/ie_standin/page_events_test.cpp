// What the page does when it is filled, clicked, focused and typed into, and the record of it.
#include "tests/ie_standin/page_test_support.h"

using namespace ie_standin;
using namespace page_test;

namespace {

const char k_login[] =
    "<body><form id=login action=/s><input id=user name=user><input id=pw type=password name=pw>"
    "<input type=checkbox id=keep name=keep><input type=radio name=r id=r1 checked><input type=radio name=r id=r2>"
    "<input type=button id=help value=Help><input type=submit id=go value=Go></form>"
    "<form id=search><input id=q name=q></form>"
    "<form id=two><input id=t1><input id=t2></form></body>";

IHTMLInputElement* input(document* d, const wchar_t* id) { return static_cast<IHTMLInputElement*>(d->element_by_id(id)); }

// A sink that cancels the events it gets (returnValue false), as a page script may.
class cancelling_sink : public event_recorder {};

std::vector<std::wstring> lines(const page_log& log)
{
    std::vector<std::wstring> out;
    std::wstring text = log.text();
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find(L'\n', at);
        out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

} // namespace

TEST_F(PageModelTest, FillingAndClickingIsRecordedInOrder)
{
    auto d = parse_page(k_login, page_options{ L"https://site.example/" });
    ASSERT_EQ(S_OK, input(d.get(), L"user")->put_value(bstr_owner(L"bob").get()));
    ASSERT_EQ(S_OK, input(d.get(), L"pw")->put_value(bstr_owner(L"s3cret").get()));
    ASSERT_EQ(S_OK, input(d.get(), L"keep")->put_checked(VARIANT_TRUE));
    ASSERT_EQ(S_OK, input(d.get(), L"r2")->put_checked(VARIANT_TRUE));
    ASSERT_EQ(S_OK, el(d->element_by_id(L"help"))->click());
    ASSERT_EQ(S_OK, el(d->element_by_id(L"go"))->click());

    const std::vector<std::wstring> expected = {
        L"value INPUT id=user name=user = bob",
        L"value INPUT id=pw name=pw = s3cret",
        L"checked INPUT id=keep name=keep = 1",
        L"checked INPUT id=r2 name=r = 1",
        L"click INPUT id=help",
        L"click INPUT id=go",
        L"submit FORM id=login = INPUT id=go",
    };
    EXPECT_EQ(expected, lines(d->log()));
    EXPECT_TRUE(d->log().events().back().same_target(d->element_by_id(L"login")));
    EXPECT_EQ(L"https://site.example/", d->log().events().back().url);

    // The values are the page's now, and a radio button cleared the other of its group.
    bstr_owner value;
    ASSERT_EQ(S_OK, input(d.get(), L"user")->get_value(&value));
    EXPECT_EQ(L"bob", value.str());
    VARIANT_BOOL checked = VARIANT_TRUE;
    ASSERT_EQ(S_OK, input(d.get(), L"r1")->get_checked(&checked));
    EXPECT_EQ(VARIANT_FALSE, checked);

    // A click on a check box toggles it; a form's submit() submits without its submitter.
    d->log().clear();
    ASSERT_EQ(S_OK, el(d->element_by_id(L"keep"))->click());
    ASSERT_EQ(S_OK, static_cast<IHTMLFormElement*>(d->element_by_id(L"search"))->submit());
    EXPECT_EQ((std::vector<std::wstring>{ L"click INPUT id=keep name=keep", L"checked INPUT id=keep name=keep = 0",
                                          L"submit FORM id=search" }),
              lines(d->log()));
}

TEST_F(PageModelTest, PageScriptsMayCancelClicksAndSubmits)
{
    auto d = parse_page(k_login);
    auto sink = make<event_recorder>();
    sink->reaction = [](DISPID, DISPPARAMS* p) {
        com_ptr<IHTMLEventObj> event;
        V_DISPATCH(&p->rgvarg[0])->QueryInterface(IID_IHTMLEventObj, event.put_void());
        event->put_returnValue(variant_owner::from_bool(false).in());
    };
    IDispatch* s = static_cast<IDispatch*>(sink.get());
    VARIANT_BOOL attached = VARIANT_FALSE;
    auto* form = static_cast<IHTMLElement2*>(d->element_by_id(L"login"));
    ASSERT_EQ(S_OK, form->attachEvent(bstr_owner(L"onsubmit").get(), s, &attached));
    EXPECT_EQ(VARIANT_TRUE, attached);
    ASSERT_EQ(S_OK, el(d->element_by_id(L"go"))->click());
    EXPECT_TRUE(d->log().lines(page_event::submit).empty());
    ASSERT_EQ(1u, sink->calls().size());
    ASSERT_EQ(S_OK, form->detachEvent(bstr_owner(L"onsubmit").get(), s));

    auto* box = static_cast<IHTMLElement2*>(d->element_by_id(L"keep"));
    ASSERT_EQ(S_OK, box->attachEvent(bstr_owner(L"onclick").get(), s, &attached));
    ASSERT_EQ(S_OK, el(d->element_by_id(L"keep"))->click());
    VARIANT_BOOL checked = VARIANT_TRUE;
    ASSERT_EQ(S_OK, input(d.get(), L"keep")->get_checked(&checked));
    EXPECT_EQ(VARIANT_FALSE, checked);   // the toggle was taken back
    ASSERT_EQ(S_OK, box->detachEvent(bstr_owner(L"onclick").get(), s));
    EXPECT_EQ(1u, ref_count(s));
}

TEST_F(PageModelTest, FocusMovesThroughFramesAndInvisibleControlsRefuseIt)
{
    page_set pages;
    pages.add(L"https://a.example/", "<body><input id=outer><iframe id=f src=/frame></iframe>");
    pages.add(L"https://a.example/frame", "<body><input id=inner><input type=hidden id=h>"
                                          "<div style=display:none><input id=gone></div><input id=off disabled>");
    auto top = load_page(pages, L"https://a.example/");
    document* frame = top->frames().at(0)->current_document();

    auto sink = make<event_recorder>();
    VARIANT_BOOL attached = VARIANT_FALSE;
    ASSERT_EQ(S_OK, static_cast<IHTMLElement2*>(frame->element_by_id(L"inner"))
                        ->attachEvent(bstr_owner(L"onfocus").get(), static_cast<IDispatch*>(sink.get()), &attached));
    ASSERT_EQ(S_OK, static_cast<IHTMLElement2*>(frame->element_by_id(L"inner"))->focus());
    EXPECT_EQ(1u, sink->calls().size());
    com_ptr<IHTMLElement> active;
    ASSERT_EQ(S_OK, doc2(frame)->get_activeElement(&active));
    EXPECT_TRUE(hvcom::same_object(active.get(), el(frame->element_by_id(L"inner"))));
    ASSERT_EQ(S_OK, doc2(top.get())->get_activeElement(&active));
    EXPECT_TRUE(hvcom::same_object(active.get(), el(top->element_by_id(L"f"))));
    EXPECT_EQ(frame->element_by_id(L"inner"), top->focused_element());

    for (const wchar_t* id : { L"h", L"gone", L"off" })
        EXPECT_EQ(static_cast<HRESULT>(0x800A083E), static_cast<IHTMLControlElement*>(frame->element_by_id(id))->focus())
            << narrow(id);
    EXPECT_EQ(frame->element_by_id(L"inner"), top->focused_element());
    EXPECT_EQ(1u, top->log().lines(page_event::focus).size());   // the frame shares the page's record

    // The user clicking into the page: focus, then the page window's "onfocus".
    auto window_sink = make<event_recorder>();
    ASSERT_EQ(S_OK, top->page_window()->attachEvent(bstr_owner(L"onfocus").get(),
                                                    static_cast<IDispatch*>(window_sink.get()), &attached));
    EXPECT_TRUE(top->user_focus(top->element_by_id(L"outer")));
    EXPECT_EQ(1u, window_sink->calls().size());
    EXPECT_FALSE(top->user_focus(frame->element_by_id(L"gone")));
    EXPECT_EQ(1u, window_sink->calls().size());
    top->page_window()->detachEvent(bstr_owner(L"onfocus").get(), static_cast<IDispatch*>(window_sink.get()));
    static_cast<IHTMLElement2*>(frame->element_by_id(L"inner"))
        ->detachEvent(bstr_owner(L"onfocus").get(), static_cast<IDispatch*>(sink.get()));
}

TEST_F(PageModelTest, EnterPostedToThePageWindowSubmitsAsTheBrowserDoes)
{
    struct enter_case {
        const wchar_t* field;               // focused before Enter
        std::vector<std::wstring> submits;  // submit lines that follow
    } const cases[] = {
        { L"pw", { L"submit FORM id=login = INPUT id=go" } },   // the default button is clicked
        { L"q", { L"submit FORM id=search" } },                 // the only text field of its form
        { L"t1", {} },                                          // two text fields, no button: nothing
        { L"keep", {} },                                        // a check box does not submit
    };
    for (const auto& c : cases) {
        auto tab = browser::create();
        auto d = parse_page(k_login, page_options{ L"https://site.example/" });
        tab->show(d.get());
        browser_windows& windows = tab->create_windows();
        ASSERT_EQ(S_OK, static_cast<IHTMLElement2*>(d->element_by_id(c.field))->focus());
        pump_messages();
        d->log().clear();

        const UINT scan = MapVirtualKeyW(VK_RETURN, 0);
        PostMessageW(windows.page(), WM_KEYDOWN, VK_RETURN, (scan << 16) | 1);
        PostMessageW(windows.page(), WM_KEYUP, VK_RETURN, (scan << 16) | 1 | 0xC0000000);
        EXPECT_TRUE(d->log().events().empty()) << "posted keys wait for the message loop";
        pump_messages();

        const auto& events = d->log().events();
        ASSERT_FALSE(events.empty()) << narrow(c.field);
        EXPECT_EQ(page_event::keydown, events.front().kind);
        EXPECT_EQ(L"13", events.front().value);
        EXPECT_TRUE(events.front().same_target(d->element_by_id(c.field)));
        EXPECT_EQ(page_event::keyup, events.back().kind);
        EXPECT_EQ(c.submits, d->log().lines(page_event::submit)) << narrow(c.field);
        tab->show(nullptr);
    }
}
