// Injected failures, reference counts and lifetimes of the page model.
#include "tests/ie_standin/page_test_support.h"

using namespace ie_standin;
using namespace page_test;

TEST_F(PageModelTest, FailureTextsAreReadOrRefusedWhole)
{
    struct text_case {
        const wchar_t* text;
        bool readable;
    } const cases[] = {
        { L"", true }, { L"get_type", true }, { L"  get_type   get_value=E_ACCESSDENIED*2 ", true },
        { L"item=0x80004005", true }, { L"item=2147500037", true }, { L"IServiceProvider", true },
        { L"get_type=E_NOSUCH", false }, { L"get_type*x", false }, { L"=E_FAIL", false }, { L"get_type=", false },
    };
    for (const auto& c : cases) {
        fault_table t;
        EXPECT_EQ(c.readable, t.parse(std::wstring(c.text) + L" marker")) << narrow(c.text);
        // A text that cannot be read adds nothing, not even its good tokens.
        EXPECT_EQ(c.readable ? E_FAIL : S_OK, t.check(L"marker")) << narrow(c.text);
    }

    fault_table t;
    ASSERT_TRUE(t.parse(L"get_value=E_ACCESSDENIED*2 get_type=S_FALSE IHTMLInputElement"));
    EXPECT_EQ(E_ACCESSDENIED, t.check(L"get_value"));
    EXPECT_EQ(E_ACCESSDENIED, t.check(L"get_value"));
    EXPECT_EQ(S_OK, t.check(L"get_value"));   // the count is used up
    EXPECT_EQ(S_FALSE, t.check(L"get_type"));
    EXPECT_TRUE(t.refuses(IID_IHTMLInputElement));
    EXPECT_FALSE(t.refuses(IID_IHTMLSelectElement));
    EXPECT_EQ(3, t.calls(L"get_value"));
    EXPECT_EQ(0, t.calls(L"get_name"));
    t.clear();
    EXPECT_EQ(S_OK, t.check(L"get_type"));
    EXPECT_FALSE(t.refuses(IID_IHTMLInputElement));
}

TEST_F(PageModelTest, InjectedFailuresReachEachElementsCallsAndLeaveOthersAlone)
{
    auto d = parse_page("<form name=f><input name=good><input name=bad data-standin-fail='get_type get_value=E_ACCESSDENIED'>"
                        "<input name=gone data-standin-fail=item><input name=plain data-standin-fail=IHTMLInputElement>"
                        "<input name=blind data-standin-fail='IAccessible'></form>");
    auto inputs = tags(d.get(), L"input");
    ASSERT_EQ(5, length(inputs.get()));

    // item() of the element that fails it fails, in any collection; the others are handed out.
    std::vector<HRESULT> items;
    for (LONG i = 0; i < 5; ++i) {
        com_ptr<IDispatch> disp;
        items.push_back(inputs->item(variant_owner::from_i4(i).in(), variant_owner::from_i4(0).in(), &disp));
        EXPECT_EQ(items.back() == S_OK, static_cast<bool>(disp)) << i;
    }
    EXPECT_EQ((std::vector<HRESULT>{ S_OK, S_OK, E_FAIL, S_OK, S_OK }), items);

    com_ptr<IHTMLInputElement> bad(static_cast<IHTMLInputElement*>(d->element_by_name(L"bad")));
    bstr_owner text(L"stale");
    EXPECT_EQ(E_FAIL, bad->get_type(&text));
    EXPECT_EQ(nullptr, text.get());   // out-values are cleared on failure
    EXPECT_EQ(E_ACCESSDENIED, bad->get_value(&text));
    com_ptr<IHTMLInputElement> good(static_cast<IHTMLInputElement*>(d->element_by_name(L"good")));
    EXPECT_EQ(S_OK, good->get_type(&text));
    EXPECT_EQ(1, d->element_by_name(L"bad")->faults().calls(L"get_type"));

    EXPECT_FALSE(com_ptr<IHTMLElement>(el(d->element_by_name(L"plain"))).as<IHTMLInputElement>());
    EXPECT_TRUE(com_ptr<IHTMLElement>(el(d->element_by_name(L"plain"))).as<IHTMLDOMNode>());

    com_ptr<IServiceProvider> services(static_cast<IServiceProvider*>(d->element_by_name(L"blind")));
    com_ptr<IAccessible> acc;
    EXPECT_EQ(E_NOINTERFACE, services->QueryService(IID_IAccessible, IID_IAccessible, acc.put_void()));
    EXPECT_FALSE(acc);

    // The builder injects the same way, also into documents.
    d->element_by_name(L"good")->faults().fail(L"get_offsetWidth", E_UNEXPECTED, 1);
    LONG width = 5;
    EXPECT_EQ(E_UNEXPECTED, el(d->element_by_name(L"good"))->get_offsetWidth(&width));
    EXPECT_EQ(0, width);
    EXPECT_EQ(S_OK, el(d->element_by_name(L"good"))->get_offsetWidth(&width));
    // The document's collections take its failures of "tags" and "get_length".
    d->faults().fail(L"tags", E_FAIL, 1);
    com_ptr<IHTMLElementCollection> all;
    ASSERT_EQ(S_OK, doc2(d.get())->get_all(&all));
    com_ptr<IDispatch> tagged;
    EXPECT_EQ(E_FAIL, all->tags(variant_owner::from_string(L"input").in(), &tagged));
    EXPECT_FALSE(tagged);
    d->faults().fail(L"get_length", E_UNEXPECTED, 1);
    LONG n = 7;
    EXPECT_EQ(E_UNEXPECTED, tags(d.get(), L"input")->get_length(&n));
    EXPECT_EQ(0, n);
    EXPECT_EQ(5, length(tags(d.get(), L"input").get()));
    d->faults().refuse(L"IOleContainer");
    com_ptr<IOleContainer> container;
    EXPECT_EQ(E_NOINTERFACE, hvcom::query_from(doc2(d.get()), container));
}

TEST_F(PageModelTest, HandedOutObjectsCarryOneReferenceEach)
{
    auto d = parse_page("<form name=f><label for=u>User</label><input id=u name=user></form>");
    IHTMLElement* input = el(d->element_by_id(L"u"));
    const ULONG before = ref_count(input);
    {
        auto inputs = tags(d.get(), L"input");
        EXPECT_EQ(before + 1, ref_count(input));   // the collection holds it
        auto first = item<IHTMLInputElement>(inputs.get(), 0);
        EXPECT_EQ(before + 2, ref_count(input));
        com_ptr<IHTMLFormElement> form;
        ASSERT_EQ(S_OK, first->get_form(&form));
        com_ptr<IDispatch> document_disp;
        ASSERT_EQ(S_OK, input->get_document(&document_disp));
        com_ptr<IHTMLDOMNode> parent;
        ASSERT_EQ(S_OK, static_cast<IHTMLDOMNode*>(d->element_by_id(L"u"))->get_parentNode(&parent));
        EXPECT_TRUE(hvcom::same_object(parent.get(), form.get()));
    }
    EXPECT_EQ(before, ref_count(input));
}

TEST_F(PageModelTest, AnElementHeldPastItsPageAnswersAsOneOutsideAnyPage)
{
    standin_ptr<element> kept;
    {
        auto d = parse_page("<form><div><input name=user></div></form>");
        kept = static_cast<hvcom::com_object<element>*>(d->element_by_name(L"user"));
    }
    com_ptr<IHTMLDOMNode> parent;
    ASSERT_EQ(S_OK, static_cast<IHTMLDOMNode*>(kept.get())->get_parentNode(&parent));
    EXPECT_FALSE(parent);
    com_ptr<IDispatch> document_disp;
    EXPECT_EQ(E_FAIL, el(kept.get())->get_document(&document_disp));
    com_ptr<IHTMLFormElement> form;
    ASSERT_EQ(S_OK, static_cast<IHTMLInputElement*>(kept.get())->get_form(&form));
    EXPECT_FALSE(form);
    EXPECT_EQ(1u, ref_count(el(kept.get())));
}

TEST_F(PageModelTest, AVeryDeepPageIsBuiltWalkedAndReleasedWithoutExhaustingTheStack)
{
    // A hundred thousand nested DIVs around one input, built top-down with the builder API.
    constexpr int depth = 100000;
    auto d = document::create(L"https://deep.example/");
    element* at = d->root();
    auto body = element::create(L"body");
    at->append(body.get());
    at = body.get();
    for (int i = 0; i < depth; ++i) {
        auto div = element::create(L"div");
        at->append(div.get());
        at = div.get();
    }
    at->append_text(L"Login:");
    auto input = element::create(L"input");
    input->set(L"name", L"user");
    at->append(input.get());

    EXPECT_EQ(1, length(tags(d.get(), L"input").get()));
    int levels = 0;
    for (node* n = input.get(); n; n = n->parent())
        ++levels;
    EXPECT_EQ(depth + 3, levels);   // the input, the DIVs, BODY and HTML
    // "<BODY>", the DIVs' start tags, "Login:", the INPUT, the DIVs' end tags, "</BODY>".
    const std::wstring html = body->outer_html();
    EXPECT_EQ(static_cast<std::size_t>(depth) * 11 + 38, html.size());
    EXPECT_EQ(0u, html.find(L"<BODY><DIV><DIV>"));
    input = nullptr;
    body = nullptr;
    d = nullptr;   // released without recursion
}

TEST_F(PageModelTest, HtmlNestedBeyondTheParsersDepthIsCutNotHung)
{
    std::string html = "<body>";
    for (int i = 0; i < 15000; ++i)
        html += "<div>";
    html += "<input name=deep></body>";
    auto d = parse_page(html);
    const auto divs = d->elements(L"div");
    EXPECT_GT(divs.size(), 9000u);
    EXPECT_LT(divs.size(), 10001u);
    EXPECT_FALSE(d->element_by_name(L"deep"));   // it came after the cut
}
