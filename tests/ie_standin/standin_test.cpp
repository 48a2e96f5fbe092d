// The stand-in itself must behave as the browser does, or the plug-in's tests prove nothing.
#include "tests/ie_standin/browser.h"
#include "tests/ie_standin/event_recorder.h"

#include "support/com/bstr.h"

#include <gtest/gtest.h>

using namespace ie_standin;
using hvcom::bstr_owner;
using hvcom::com_ptr;
using hvcom::variant_owner;

namespace {

class StandinTest : public ::testing::Test {
protected:
    void SetUp() override { baseline_ = live_objects(); }
    void TearDown() override { EXPECT_EQ(baseline_, live_objects()) << "stand-in objects leaked"; }
    LONG baseline_ = 0;
};

DWORD advise(hvcom::com_object<browser>* b, IUnknown* sink)
{
    com_ptr<IConnectionPoint> point;
    EXPECT_EQ(S_OK, b->FindConnectionPoint(DIID_DWebBrowserEvents2, &point));
    DWORD cookie = 0;
    EXPECT_EQ(S_OK, point->Advise(sink, &cookie));
    return cookie;
}

// An object with nothing but IUnknown.
class plain_thing : public standin_root, public IUnknown {
public:
    HRESULT internal_query_interface(REFIID riid, void** object) noexcept
    {
        return hvcom::query_interface_map(riid, object, { hvcom::iface<IUnknown>(this) });
    }
};

} // namespace

TEST_F(StandinTest, BrowserAnswersItsInterfacesWithOneIdentityAndBalancedCounts)
{
    auto b = browser::create();
    IUnknown* identity = static_cast<IWebBrowser2*>(b.get());
    EXPECT_EQ(1u, ref_count(identity));
    {
        com_ptr<IUnknown> unknown;
        ASSERT_EQ(S_OK, identity->QueryInterface(IID_IUnknown, unknown.put_void()));
        for (const IID* iid : { &IID_IDispatch, &IID_IWebBrowser, &IID_IWebBrowserApp, &IID_IWebBrowser2,
                                &IID_IConnectionPointContainer, &IID_IServiceProvider }) {
            com_ptr<IUnknown> part;
            ASSERT_EQ(S_OK, identity->QueryInterface(*iid, part.put_void()));
            EXPECT_TRUE(hvcom::same_object(part.get(), unknown.get()));
        }
        com_ptr<IUnknown> none;
        EXPECT_EQ(E_NOINTERFACE, identity->QueryInterface(IID_IHTMLDocument2, none.put_void()));
        EXPECT_FALSE(none);
    }
    EXPECT_EQ(1u, ref_count(identity));

    // The connection point's references are the browser's.
    com_ptr<IConnectionPoint> point;
    ASSERT_EQ(S_OK, b->FindConnectionPoint(DIID_DWebBrowserEvents2, &point));
    EXPECT_EQ(2u, ref_count(identity));
    com_ptr<IConnectionPointContainer> container;
    ASSERT_EQ(S_OK, point->GetConnectionPointContainer(&container));
    EXPECT_TRUE(hvcom::same_object(container.get(), identity));
    container = nullptr;
    point = nullptr;
    EXPECT_EQ(1u, ref_count(identity));
    EXPECT_EQ(CONNECT_E_NOCONNECTION, b->FindConnectionPoint(IID_IDispatch, &point));
}

TEST_F(StandinTest, AdviseHoldsTheSinkUntilUnadvise)
{
    auto b = browser::create();
    auto sink = make<event_recorder>();
    IUnknown* s = static_cast<IDispatch*>(sink.get());
    DWORD cookie = advise(b.get(), s);
    EXPECT_NE(0u, cookie);
    EXPECT_EQ(2u, ref_count(s));
    EXPECT_EQ(1, b->sink_count());

    com_ptr<IConnectionPoint> point;
    ASSERT_EQ(S_OK, b->FindConnectionPoint(DIID_DWebBrowserEvents2, &point));
    EXPECT_EQ(CONNECT_E_NOCONNECTION, point->Unadvise(cookie + 100));
    EXPECT_EQ(S_OK, point->Unadvise(cookie));
    EXPECT_EQ(CONNECT_E_NOCONNECTION, point->Unadvise(cookie));
    EXPECT_EQ(1u, ref_count(s));

    // Something without IDispatch cannot connect.
    auto not_a_sink = make<plain_thing>();
    DWORD none = 7;
    EXPECT_EQ(CONNECT_E_CANNOTCONNECT, point->Advise(not_a_sink.get(), &none));
    EXPECT_EQ(0u, none);
    EXPECT_EQ(1u, ref_count(not_a_sink.get()));
}

TEST_F(StandinTest, EventsCarryTheirArgumentsInReverseOrderAndByReference)
{
    auto b = browser::create();
    auto frame = browser::create();
    auto sink = make<event_recorder>();
    sink->reaction = [](DISPID id, DISPPARAMS* p) {
        if (id == DISPID_BEFORENAVIGATE2)
            *V_BOOLREF(&p->rgvarg[0]) = VARIANT_TRUE;
    };
    DWORD cookie = advise(b.get(), static_cast<IDispatch*>(sink.get()));

    EXPECT_TRUE(b->before_navigate2(frame->dispatch(), L"http://a.example/x", 0x40, L"_top", L"H: 1\r\n"));
    b->document_complete(b->dispatch(), L"http://a.example/x");
    b->progress_change(50, 100);
    b->window_state_changed(1, 3);
    b->quit();

    const auto& calls = sink->calls();
    ASSERT_EQ(5u, calls.size());

    const auto& nav = calls[0];
    EXPECT_EQ(DISPID_BEFORENAVIGATE2, nav.id);
    EXPECT_EQ(DISPATCH_METHOD, nav.flags);
    ASSERT_EQ(7u, nav.types.size());
    EXPECT_EQ(VT_BYREF | VT_BOOL, nav.types[0]);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(VT_BYREF | VT_VARIANT, nav.types[i]) << i;
    EXPECT_EQ(VT_DISPATCH, nav.types[6]);
    EXPECT_TRUE(hvcom::same_object(V_DISPATCH(&nav.values[6].get()), frame->dispatch()));
    EXPECT_STREQ(L"http://a.example/x", V_BSTR(&nav.values[5].get()));
    EXPECT_EQ(0x40, V_I4(&nav.values[4].get()));
    EXPECT_STREQ(L"_top", V_BSTR(&nav.values[3].get()));
    EXPECT_EQ(VT_BYREF | VT_VARIANT, nav.referenced_types[2]);   // post data: referenced twice
    EXPECT_EQ(VT_EMPTY, nav.values[2].vt());
    EXPECT_EQ(VT_BSTR, nav.referenced_types[1]);
    EXPECT_STREQ(L"H: 1\r\n", V_BSTR(&nav.values[1].get()));

    const auto& complete = calls[1];
    EXPECT_EQ(DISPID_DOCUMENTCOMPLETE, complete.id);
    ASSERT_EQ(2u, complete.types.size());
    EXPECT_EQ(VT_DISPATCH, complete.types[1]);
    EXPECT_EQ(VT_BYREF | VT_VARIANT, complete.types[0]);

    const auto& progress = calls[2];
    EXPECT_EQ(DISPID_PROGRESSCHANGE, progress.id);
    EXPECT_EQ(50, V_I4(&progress.values[1].get()));    // progress
    EXPECT_EQ(100, V_I4(&progress.values[0].get()));   // maximum

    const auto& state = calls[3];
    EXPECT_EQ(DISPID_WINDOWSTATECHANGED, state.id);
    EXPECT_EQ(1, V_I4(&state.values[1].get()));        // flags
    EXPECT_EQ(3, V_I4(&state.values[0].get()));        // valid mask

    EXPECT_EQ(DISPID_ONQUIT, calls[4].id);
    EXPECT_TRUE(calls[4].types.empty());

    // The recorded arguments hold the browsers; the connection holds the recorder.
    com_ptr<IConnectionPoint> point;
    ASSERT_EQ(S_OK, b->FindConnectionPoint(DIID_DWebBrowserEvents2, &point));
    EXPECT_EQ(S_OK, point->Unadvise(cookie));
}

TEST_F(StandinTest, ASinkMayUnadviseAndDropItselfInsideAnEvent)
{
    auto b = browser::create();
    DWORD cookie = 0;
    {
        auto sink = make<event_recorder>();
        cookie = advise(b.get(), static_cast<IDispatch*>(sink.get()));
        hvcom::com_object<browser>* raw = b.get();
        sink->reaction = [raw, &cookie](DISPID, DISPPARAMS*) {
            com_ptr<IConnectionPoint> point;
            raw->FindConnectionPoint(DIID_DWebBrowserEvents2, &point);
            point->Unadvise(cookie);
        };
    }   // only the connection holds the sink now
    b->quit();
    EXPECT_EQ(0, b->sink_count());
}

TEST_F(StandinTest, NavigateRecordsTheCallWithReferencesFollowed)
{
    auto b = browser::create();
    auto flags = variant_owner::from_i4(2);
    VARIANT by_ref;
    VariantInit(&by_ref);
    V_VT(&by_ref) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&by_ref) = flags.ptr();
    bstr_owner url(L"http://b.example/");
    EXPECT_EQ(S_OK, b->Navigate(url.get(), &by_ref, nullptr, nullptr, nullptr));
    b->fail_navigate(E_ACCESSDENIED);
    EXPECT_EQ(E_ACCESSDENIED, b->Navigate(url.get(), nullptr, nullptr, nullptr, nullptr));

    ASSERT_EQ(2u, b->navigations().size());
    const auto& first = b->navigations()[0];
    EXPECT_EQ(L"http://b.example/", first.url);
    EXPECT_EQ(VT_BYREF | VT_VARIANT, first.flags_vt);
    EXPECT_EQ(2, V_I4(&first.flags.get()));
    EXPECT_EQ(VT_EMPTY, first.headers_vt);
}

TEST_F(StandinTest, PropertyBagKeepsValuesAndForgetsEmptyOnes)
{
    auto b = browser::create();
    bstr_owner name(L"p");
    variant_owner value;
    EXPECT_EQ(S_OK, b->GetProperty(name.get(), &value));
    EXPECT_EQ(VT_EMPTY, value.vt());

    EXPECT_EQ(S_OK, b->PutProperty(name.get(), variant_owner::from_i4(42).in()));
    EXPECT_EQ(S_OK, b->GetProperty(name.get(), &value));
    EXPECT_EQ(VT_I4, value.vt());
    EXPECT_EQ(42, V_I4(value.ptr()));

    EXPECT_EQ(S_OK, b->PutProperty(name.get(), variant_owner().in()));
    EXPECT_FALSE(b->has_property(L"p"));

    b->fail_put_property(E_FAIL);
    EXPECT_EQ(E_FAIL, b->PutProperty(name.get(), variant_owner::from_i4(1).in()));
    EXPECT_FALSE(b->has_property(L"p"));
}

TEST_F(StandinTest, DocumentLeadsToItsWindowRootAndBrowser)
{
    auto b = browser::create();
    auto d = document::create(L"http://c.example/", L"interactive");
    b->show(d.get());
    EXPECT_EQ(2u, ref_count(static_cast<IHTMLDocument2*>(d.get())));   // ours and the browser's

    com_ptr<IDispatch> disp;
    ASSERT_EQ(S_OK, b->get_Document(&disp));
    auto doc2 = com_ptr<IDispatch>(disp).as<IHTMLDocument2>();
    ASSERT_TRUE(doc2);
    bstr_owner text;
    ASSERT_EQ(S_OK, doc2->get_readyState(&text));
    EXPECT_EQ(L"interactive", text.str());
    ASSERT_EQ(S_OK, doc2->get_URL(&text));
    EXPECT_EQ(L"http://c.example/", text.str());
    ASSERT_EQ(S_OK, b->get_LocationURL(&text));
    EXPECT_EQ(L"http://c.example/", text.str());

    com_ptr<IHTMLWindow2> win;
    ASSERT_EQ(S_OK, doc2->get_parentWindow(&win));
    EXPECT_TRUE(win.as<IHTMLWindow3>());
    com_ptr<IHTMLDocument2> back;
    ASSERT_EQ(S_OK, win->get_document(&back));
    EXPECT_TRUE(hvcom::same_object(back.get(), doc2.get()));

    com_ptr<IHTMLElement> root;
    ASSERT_EQ(S_OK, doc2.as<IHTMLDocument3>()->get_documentElement(&root));
    ASSERT_EQ(S_OK, root->get_tagName(&text));
    EXPECT_EQ(L"HTML", text.str());

    com_ptr<IWebBrowser2> holder;
    ASSERT_EQ(S_OK, doc2.as<IServiceProvider>()->QueryService(SID_SWebBrowserApp, IID_IWebBrowser2,
                                                              holder.put_void()));
    EXPECT_TRUE(hvcom::same_object(holder.get(), b->dispatch()));

    com_ptr<IHTMLElement> active;
    EXPECT_EQ(S_OK, doc2->get_activeElement(&active));
    EXPECT_FALSE(active);

    d->drop_window();
    EXPECT_TRUE(FAILED(doc2->get_parentWindow(&win)));
    EXPECT_FALSE(win);

    b->show(nullptr);
    ASSERT_EQ(S_FALSE, b->get_Document(&disp));
    EXPECT_FALSE(disp);
}

TEST_F(StandinTest, WindowCallsItsSinksAsTheBrowserDoes)
{
    auto d = document::create(L"http://d.example/");
    auto* win = d->page_window();
    auto sink = make<event_recorder>();
    IDispatch* s = static_cast<IDispatch*>(sink.get());
    VARIANT_BOOL ok = VARIANT_FALSE;
    EXPECT_EQ(S_OK, win->attachEvent(bstr_owner(L"onload").get(), s, &ok));
    EXPECT_EQ(VARIANT_TRUE, ok);
    EXPECT_EQ(S_OK, win->attachEvent(bstr_owner(L"onload").get(), s, &ok));   // a second attachment
    EXPECT_EQ(S_OK, win->attachEvent(bstr_owner(L"onnosuchthing").get(), s, &ok));
    EXPECT_EQ(VARIANT_FALSE, ok);
    EXPECT_EQ(3u, ref_count(s));

    auto field = element::create(L"input");
    EXPECT_EQ(2, win->fire(L"load", field.get()));
    EXPECT_EQ(0, win->fire(L"focus"));
    ASSERT_EQ(2u, sink->calls().size());
    const auto& c = sink->calls()[0];
    EXPECT_EQ(DISPID_VALUE, c.id);
    EXPECT_EQ(DISPATCH_METHOD, c.flags);
    ASSERT_EQ(1u, c.types.size());
    EXPECT_EQ(VT_DISPATCH, c.types[0]);
    com_ptr<IHTMLEventObj> event;
    ASSERT_EQ(S_OK, V_DISPATCH(&c.values[0].get())->QueryInterface(IID_IHTMLEventObj, event.put_void()));
    bstr_owner type;
    ASSERT_EQ(S_OK, event->get_type(&type));
    EXPECT_EQ(L"load", type.str());
    com_ptr<IHTMLElement> source;
    ASSERT_EQ(S_OK, event->get_srcElement(&source));
    EXPECT_TRUE(hvcom::same_object(source.get(), static_cast<IHTMLElement*>(field.get())));
    EXPECT_EQ(0, win->outputs_written());

    // A sink that detaches itself while it runs.
    sink->reaction = [win, s](DISPID, DISPPARAMS*) { win->detachEvent(bstr_owner(L"onload").get(), s); };
    EXPECT_EQ(2, win->fire(L"load"));
    EXPECT_EQ(0, win->sink_count(L"load"));
    EXPECT_EQ(1u, ref_count(s));
}

TEST_F(StandinTest, ElementAttributesFollowTheBrowsersRules)
{
    auto e = element::create(L"input");
    e->set(L"Type", L"PassWord");
    e->set(L"value", L"s3cret");
    IHTMLElement* el = static_cast<IHTMLElement*>(e.get());

    variant_owner v;
    ASSERT_EQ(S_OK, el->getAttribute(bstr_owner(L"TYPE").get(), 0, &v));
    EXPECT_EQ(VT_BSTR, v.vt());
    ASSERT_EQ(S_OK, el->getAttribute(bstr_owner(L"TYPE").get(), 1, &v));   // case-sensitive
    EXPECT_EQ(VT_NULL, v.vt());
    ASSERT_EQ(S_OK, el->getAttribute(bstr_owner(L"missing").get(), 0, &v));
    EXPECT_EQ(VT_NULL, v.vt());

    ASSERT_EQ(S_OK, el->setAttribute(bstr_owner(L"marker").get(), variant_owner::from_bool(true).in(), 0));
    ASSERT_EQ(S_OK, el->getAttribute(bstr_owner(L"MARKER").get(), 0, &v));
    EXPECT_TRUE(v.is_bool_true());
    ASSERT_EQ(S_OK, el->setAttribute(bstr_owner(L"kind").get(), variant_owner::from_i4(3).in(), 0));
    ASSERT_EQ(S_OK, el->getAttribute(bstr_owner(L"kind").get(), 2, &v));   // as a string
    EXPECT_EQ(VT_BSTR, v.vt());
    EXPECT_STREQ(L"3", V_BSTR(v.ptr()));

    auto input = com_ptr<IHTMLElement>(el).as<IHTMLInputElement>();
    ASSERT_TRUE(input);
    bstr_owner text;
    ASSERT_EQ(S_OK, input->get_type(&text));
    EXPECT_EQ(L"password", text.str());
    ASSERT_EQ(S_OK, el->get_outerHTML(&text));
    EXPECT_NE(std::wstring::npos, text.str().find(L"s3cret"));   // the value shows, as in the browser
    EXPECT_EQ(0u, text.str().find(L"<INPUT"));

    auto div = element::create(L"div");
    EXPECT_FALSE(com_ptr<IHTMLElement>(static_cast<IHTMLElement*>(div.get())).as<IHTMLInputElement>());
    EXPECT_TRUE(com_ptr<IHTMLElement>(static_cast<IHTMLElement*>(div.get())).as<IHTMLDOMNode>());
}

TEST_F(StandinTest, ContainersShowTheirChildrenAndFindThemByTag)
{
    auto form = element::create(L"form");
    auto user = element::create(L"input");
    user->set(L"name", L"user");
    auto box = element::create(L"div");
    auto password = element::create(L"input");
    password->set(L"id", L"pw");
    password->set(L"type", L"password");
    password->set(L"value", L"typed");
    box->append(password.get());
    form->append(user.get());
    form->append(box.get());
    IHTMLElement* el = static_cast<IHTMLElement*>(form.get());

    bstr_owner text;
    ASSERT_EQ(S_OK, el->get_outerHTML(&text));
    EXPECT_EQ(L"<FORM><INPUT name=\"user\"><DIV><INPUT id=\"pw\" type=\"password\" value=\"typed\"></DIV></FORM>",
              text.str());

    auto el2 = com_ptr<IHTMLElement>(el).as<IHTMLElement2>();
    ASSERT_TRUE(el2);
    com_ptr<IHTMLElementCollection> inputs;
    ASSERT_EQ(S_OK, el2->getElementsByTagName(bstr_owner(L"INPUT").get(), &inputs));
    LONG length = 0;
    ASSERT_EQ(S_OK, inputs->get_length(&length));
    EXPECT_EQ(2, length);
    VARIANT none;
    VariantInit(&none);
    com_ptr<IDispatch> item;
    ASSERT_EQ(S_OK, inputs->item(variant_owner::from_i4(1).in(), none, &item));
    EXPECT_TRUE(hvcom::same_object(item.get(), static_cast<IHTMLElement*>(password.get())));
    ASSERT_EQ(S_OK, inputs->item(variant_owner::from_string(L"user").in(), none, &item));
    EXPECT_TRUE(hvcom::same_object(item.get(), static_cast<IHTMLElement*>(user.get())));
    ASSERT_EQ(S_OK, inputs->item(variant_owner::from_i4(2).in(), none, &item));
    EXPECT_FALSE(item);
    EXPECT_EQ(3u, ref_count(static_cast<IHTMLElement*>(password.get())));   // ours, the box's, the collection's
    inputs = nullptr;
    EXPECT_EQ(2u, ref_count(static_cast<IHTMLElement*>(password.get())));
}

TEST_F(StandinTest, AbsentNavigationTextsArriveAsNullStrings)
{
    auto b = browser::create();
    auto sink = make<event_recorder>();
    // Seen while the event runs: a copy of a null BSTR need not stay null.
    int null_texts = 0;
    sink->reaction = [&null_texts](DISPID, DISPPARAMS* p) {
        for (int i : { 1, 3 }) {
            const VARIANT* text = V_VARIANTREF(&p->rgvarg[i]);
            null_texts += V_VT(text) == VT_BSTR && V_BSTR(text) == nullptr;
        }
    };
    DWORD cookie = advise(b.get(), static_cast<IDispatch*>(sink.get()));
    b->before_navigate2(b->dispatch(), L"http://e.example/");
    EXPECT_EQ(2, null_texts);
    com_ptr<IConnectionPoint> point;
    ASSERT_EQ(S_OK, b->FindConnectionPoint(DIID_DWebBrowserEvents2, &point));
    EXPECT_EQ(S_OK, point->Unadvise(cookie));
}
