// Pages parsed from HTML answer the document-model calls as the browser does.
#include "tests/ie_standin/page_test_support.h"

using namespace ie_standin;
using namespace page_test;

namespace {

standin_ptr<document> page(const std::string& html, const std::wstring& url = L"https://site.example/login")
{
    return parse_page(html, page_options{ url });
}

} // namespace

TEST_F(PageModelTest, ParsingImpliesTheDocumentStructureAndKeepsAttributes)
{
    auto d = page("<title>Sign in</title><p>Hello<form name=f action=/go><INPUT ID=u Name=user value='bob'>"
                  "</form>");
    // HTML, HEAD, TITLE, BODY, P, FORM, INPUT: the browser's implied elements are there.
    com_ptr<IHTMLElementCollection> all;
    ASSERT_EQ(S_OK, doc2(d.get())->get_all(&all));
    ASSERT_EQ(7, length(all.get()));
    const wchar_t* expected[] = { L"HTML", L"HEAD", L"TITLE", L"BODY", L"P", L"FORM", L"INPUT" };
    for (LONG i = 0; i < 7; ++i) {
        bstr_owner tag;
        ASSERT_EQ(S_OK, item<IHTMLElement>(all.get(), i)->get_tagName(&tag));
        EXPECT_EQ(expected[i], tag.str()) << i;
    }
    // The P is closed by the FORM, as the parser closes it.
    auto input = item<IHTMLInputElement>(tags(d.get(), L"INPUT").get(), 0);
    ASSERT_TRUE(input);
    EXPECT_EQ(L"u", string_attribute(input.get(), L"id"));
    EXPECT_EQ(L"user", string_attribute(input.get(), L"NAME"));
    bstr_owner value;
    ASSERT_EQ(S_OK, input->get_value(&value));
    EXPECT_EQ(L"bob", value.str());
    com_ptr<IHTMLFormElement> form;
    ASSERT_EQ(S_OK, input->get_form(&form));
    ASSERT_TRUE(form);
    EXPECT_EQ(L"f", string_attribute(form.get(), L"name"));
    EXPECT_EQ(L"<INPUT id=\"u\" name=\"user\" value=\"bob\">", outer(input.get()));

    bstr_owner title;
    ASSERT_EQ(S_OK, doc2(d.get())->get_title(&title));
    EXPECT_EQ(L"Sign in", title.str());
    com_ptr<IHTMLElement> active;
    ASSERT_EQ(S_OK, doc2(d.get())->get_activeElement(&active));
    EXPECT_TRUE(hvcom::same_object(active.get(), el(d->body())));
}

TEST_F(PageModelTest, NodesLeadUpToTheDocumentAndAcrossTheirSiblings)
{
    auto d = page("<!-- top --><body><div id=box>Name:&nbsp;<b>here</b><!--c--><input id=i></div></body>");
    auto* box = d->element_by_id(L"box");
    ASSERT_TRUE(box);
    com_ptr<IDispatch> children_disp;
    ASSERT_EQ(S_OK, static_cast<IHTMLDOMNode*>(box)->get_childNodes(&children_disp));
    auto children = children_disp.as<IHTMLDOMChildrenCollection>();
    ASSERT_TRUE(children);
    LONG n = 0;
    ASSERT_EQ(S_OK, children->get_length(&n));
    ASSERT_EQ(4, n);
    struct expected_node {
        LONG type;
        const wchar_t* name;
        const wchar_t* value;   // null: VT_NULL
    } const expected[] = { { 3, L"#text", L"Name:\u00A0" }, { 1, L"B", nullptr }, { 8, L"#comment", L"c" },
                           { 1, L"INPUT", nullptr } };
    for (LONG i = 0; i < n; ++i) {
        com_ptr<IDispatch> disp;
        ASSERT_EQ(S_OK, children->item(i, &disp));
        auto node = disp.as<IHTMLDOMNode>();
        ASSERT_TRUE(node);
        LONG type = 0;
        ASSERT_EQ(S_OK, node->get_nodeType(&type));
        EXPECT_EQ(expected[i].type, type) << i;
        bstr_owner name;
        ASSERT_EQ(S_OK, node->get_nodeName(&name));
        EXPECT_EQ(expected[i].name, name.str()) << i;
        variant_owner value;
        ASSERT_EQ(S_OK, node->get_nodeValue(&value));
        if (expected[i].value) {
            ASSERT_EQ(VT_BSTR, value.vt()) << i;
            EXPECT_STREQ(expected[i].value, V_BSTR(value.ptr())) << i;
        } else {
            EXPECT_EQ(VT_NULL, value.vt()) << i;
        }
        // The same object every time: identity holds for walks that compare nodes.
        com_ptr<IDispatch> again;
        ASSERT_EQ(S_OK, children->item(i, &again));
        EXPECT_TRUE(hvcom::same_object(disp.get(), again.get()));
    }
    com_ptr<IDispatch> none;
    EXPECT_EQ(E_INVALIDARG, children->item(4, &none));
    EXPECT_FALSE(none);

    // Up from the input: DIV, BODY, HTML, then the document node, then nothing.
    com_ptr<IHTMLDOMNode> at(static_cast<IHTMLDOMNode*>(d->element_by_id(L"i")));
    std::wstring path;
    for (int guard = 0; at && guard < 10; ++guard) {
        bstr_owner name;
        ASSERT_EQ(S_OK, at->get_nodeName(&name));
        path += name.str() + L"/";
        com_ptr<IHTMLDOMNode> up;
        ASSERT_EQ(S_OK, at->get_parentNode(&up));
        at = up;
    }
    EXPECT_EQ(L"INPUT/DIV/BODY/HTML/#document/", path);

    com_ptr<IHTMLDOMNode> previous;
    ASSERT_EQ(S_OK, static_cast<IHTMLDOMNode*>(d->element_by_id(L"i"))->get_previousSibling(&previous));
    LONG type = 0;
    ASSERT_EQ(S_OK, previous->get_nodeType(&type));
    EXPECT_EQ(8, type);
}

TEST_F(PageModelTest, ScriptsAndNoscriptHoldTextNotElements)
{
    auto d = page("<body><script>var s = '<input name=a>';</script>"
                  "<noscript><input name=b>Enable scripts</noscript><input name=c></body>");
    EXPECT_EQ(1, length(tags(d.get(), L"input").get()));
    auto* noscript = d->elements(L"noscript").at(0);
    ASSERT_EQ(1u, noscript->child_count());
    EXPECT_EQ(node::text_type, noscript->child(0)->node_type());
    EXPECT_EQ(L"<input name=b>Enable scripts", noscript->text_content());
    EXPECT_EQ(L"var s = '<input name=a>';", d->elements(L"script").at(0)->text_content());
}

TEST_F(PageModelTest, ControlsBelongToTheFormTheParserOpened)
{
    // A FORM opened inside a TABLE is closed at once by the parser; the controls of its rows still
    // belong to it until "</form>". Controls after that, or with no form before them, have none.
    auto d = page("<input name=before>"
                  "<table><form name=inside><tr><td><input name=a></td></tr><tr><td><select name=s></select>"
                  "</td></tr></form></table><input name=after>"
                  "<form id=plain><div><input name=nested></div></form>"
                  "<script>document.write('</form>')</script><input name=last>");
    struct expected_owner {
        const wchar_t* name;
        const wchar_t* form;   // name or id of the form, null for none
    } const cases[] = { { L"before", nullptr }, { L"a", L"inside" }, { L"s", L"inside" }, { L"after", nullptr },
                        { L"nested", L"plain" }, { L"last", nullptr } };
    for (const auto& c : cases) {
        element* e = d->element_by_name(c.name);
        ASSERT_TRUE(e) << narrow(c.name);
        element* form = e->form_owner();
        if (!c.form) {
            EXPECT_EQ(nullptr, form) << narrow(c.name);
            continue;
        }
        ASSERT_TRUE(form) << narrow(c.name);
        EXPECT_TRUE(form->text_attribute(L"name") == c.form || form->text_attribute(L"id") == c.form)
            << narrow(c.name);
    }
    // The form is empty in the tree, yet it counts its controls, as the browser does.
    com_ptr<IHTMLFormElement> inside(static_cast<IHTMLFormElement*>(d->element_by_name(L"inside")));
    LONG n = 0;
    ASSERT_EQ(S_OK, inside->get_length(&n));
    EXPECT_EQ(2, n);
    EXPECT_EQ(0u, d->element_by_name(L"inside")->child_count());
}

TEST_F(PageModelTest, InputTypesAreReportedAsTheBrowserReportsThem)
{
    {
        auto d = page("<input type=checkbox id=a><input type=checkbox id=b value=yes><input id=c>");
        const std::pair<const wchar_t*, const wchar_t*> values[] = { { L"a", L"on" }, { L"b", L"yes" }, { L"c", L"" } };
        for (const auto& v : values) {
            bstr_owner value;
            ASSERT_EQ(S_OK, static_cast<IHTMLInputElement*>(d->element_by_id(v.first))->get_value(&value));
            EXPECT_EQ(v.second, value.str()) << narrow(v.first);
        }
    }
    struct type_case {
        const char* attribute;   // the type attribute as written, null for none
        const wchar_t* reported;
    } const cases[] = { { nullptr, L"text" }, { "TEXT", L"text" }, { "PassWord", L"password" },
                        { "checkbox", L"checkbox" }, { "email", L"email" }, { "hidden", L"hidden" },
                        { "Submit", L"submit" }, { "no-such-type", L"text" }, { "", L"text" } };
    for (const auto& c : cases) {
        std::string html = "<input";
        if (c.attribute)
            html += std::string(" type=\"") + c.attribute + "\"";
        html += ">";
        auto d = page(html);
        auto input = item<IHTMLInputElement>(tags(d.get(), L"input").get(), 0);
        ASSERT_TRUE(input);
        bstr_owner type;
        ASSERT_EQ(S_OK, input->get_type(&type));
        EXPECT_EQ(c.reported, type.str()) << (c.attribute ? c.attribute : "(none)");
    }
}

TEST_F(PageModelTest, SelectionsFollowTheBrowsersDefaults)
{
    struct select_case {
        const char* html;
        LONG index;            // selectedIndex
        const wchar_t* value;  // get_value
    } const cases[] = {
        { "<select><option>A<option>B</select>", 0, L"A" },                       // a drop-down shows its first
        { "<select><option>A<option selected>  B  two </select>", 1, L"B two" },  // text with blanks collapsed
        { "<select size=3><option>A<option>B</select>", -1, L"" },                // a list box shows none
        { "<select multiple><option>A<option>B</select>", -1, L"" },
        { "<select><option value=v1>A<option value=v2 selected>B</select>", 1, L"v2" },
        { "<select></select>", -1, L"" },
        { "<select data-standin-selected=-1><option>A</select>", -1, L"" },       // cleared by the user
        { "<select><optgroup label=g><option>A<option selected>B</optgroup></select>", 1, L"B" },
    };
    for (const auto& c : cases) {
        auto d = page(c.html);
        com_ptr<IHTMLSelectElement> select(static_cast<IHTMLSelectElement*>(d->elements(L"select").at(0)));
        LONG index = -2;
        ASSERT_EQ(S_OK, select->get_selectedIndex(&index));
        EXPECT_EQ(c.index, index) << c.html;
        bstr_owner value;
        ASSERT_EQ(S_OK, select->get_value(&value));
        EXPECT_EQ(c.value, value.str()) << c.html;
    }

    auto d = page("<select name=s><option>One<option>Two<option>Three</select>");
    com_ptr<IHTMLSelectElement> select(static_cast<IHTMLSelectElement*>(d->elements(L"select").at(0)));
    LONG n = 0;
    ASSERT_EQ(S_OK, select->get_length(&n));
    ASSERT_EQ(3, n);
    com_ptr<IDispatch> disp;
    ASSERT_EQ(S_OK, select->item(variant_owner::from_i4(2).in(), variant_owner().in(), &disp));
    auto option = disp.as<IHTMLOptionElement>();
    ASSERT_TRUE(option);
    bstr_owner text;
    ASSERT_EQ(S_OK, option->get_text(&text));
    EXPECT_EQ(L"Three", text.str());
    ASSERT_EQ(S_OK, select->item(variant_owner::from_i4(3).in(), variant_owner().in(), &disp));
    EXPECT_FALSE(disp);

    ASSERT_EQ(S_OK, select->put_selectedIndex(2));
    VARIANT_BOOL selected = VARIANT_FALSE;
    ASSERT_EQ(S_OK, option->get_selected(&selected));
    EXPECT_EQ(VARIANT_TRUE, selected);
    ASSERT_EQ(S_OK, select->put_selectedIndex(-1));
    LONG index = 0;
    ASSERT_EQ(S_OK, select->get_selectedIndex(&index));
    EXPECT_EQ(-1, index);
    ASSERT_EQ(S_OK, select->put_selectedIndex(7));   // out of range clears as well
    ASSERT_EQ(S_OK, select->get_selectedIndex(&index));
    EXPECT_EQ(-1, index);
    EXPECT_EQ(3u, d->log().lines(page_event::set_selected).size());
}

TEST_F(PageModelTest, LayoutBoxesSayWhatIsRendered)
{
    auto d = page("<body><input id=text><input id=hidden type=hidden><input id=box type=checkbox>"
                  "<div style='color: red; DISPLAY : None'><span><input id=under></span></div>"
                  "<div style='display:none;display:block'><input id=shown></div>"
                  "<input id=zero data-standin-box='10 20 0 0'><input id=far data-standin-box='-5000 -5000 150 21'>"
                  "<input id=visibility style='visibility:hidden'></body>");
    struct box_case {
        const wchar_t* id;
        LONG left, top, width, height;
    } const cases[] = { { L"text", 8, 8, 150, 21 }, { L"hidden", 0, 0, 0, 0 }, { L"box", 8, 8, 13, 13 },
                        { L"under", 0, 0, 0, 0 }, { L"shown", 8, 8, 150, 21 }, { L"zero", 10, 20, 0, 0 },
                        { L"far", -5000, -5000, 150, 21 }, { L"visibility", 8, 8, 150, 21 } };
    for (const auto& c : cases) {
        element* e = d->element_by_id(c.id);
        ASSERT_TRUE(e) << narrow(c.id);
        LONG l = -1, t = -1, w = -1, h = -1;
        ASSERT_EQ(S_OK, el(e)->get_offsetLeft(&l));
        ASSERT_EQ(S_OK, el(e)->get_offsetTop(&t));
        ASSERT_EQ(S_OK, el(e)->get_offsetWidth(&w));
        ASSERT_EQ(S_OK, el(e)->get_offsetHeight(&h));
        EXPECT_EQ(c.left, l) << narrow(c.id);
        EXPECT_EQ(c.top, t) << narrow(c.id);
        EXPECT_EQ(c.width, w) << narrow(c.id);
        EXPECT_EQ(c.height, h) << narrow(c.id);

        // The accessibility location is the same box.
        com_ptr<IServiceProvider> services;
        ASSERT_EQ(S_OK, hvcom::query_from(el(e), services));
        com_ptr<IAccessible> acc;
        ASSERT_EQ(S_OK, services->QueryService(IID_IAccessible, IID_IAccessible, acc.put_void()));
        LONG al = -1, at = -1, aw = -1, ah = -1;
        ASSERT_EQ(S_OK, acc->accLocation(&al, &at, &aw, &ah, variant_owner::from_i4(CHILDID_SELF).in()));
        EXPECT_EQ(c.left, al) << narrow(c.id);
        EXPECT_EQ(c.height, ah) << narrow(c.id);
        EXPECT_EQ(E_INVALIDARG, acc->accLocation(&al, &at, &aw, &ah, variant_owner::from_i4(3).in()));
    }
    // The test-only attribute is not part of the page.
    EXPECT_FALSE(d->element_by_id(L"zero")->has(L"data-standin-box"));
    EXPECT_EQ(L"<INPUT id=\"zero\">", outer(el(d->element_by_id(L"zero"))));
}

TEST_F(PageModelTest, LabelsAnswerTheirForAttribute)
{
    auto d = page("<label for=User>Name <b>here</b></label><label>Inside <input id=user></label>");
    auto labels = tags(d.get(), L"label");
    ASSERT_EQ(2, length(labels.get()));
    auto first = item<IHTMLLabelElement>(labels.get(), 0);
    auto second = item<IHTMLLabelElement>(labels.get(), 1);
    ASSERT_TRUE(first && second);
    bstr_owner target;
    ASSERT_EQ(S_OK, first->get_htmlFor(&target));
    EXPECT_EQ(L"User", target.str());
    ASSERT_EQ(S_OK, second->get_htmlFor(&target));
    EXPECT_EQ(L"", target.str());
    // Other elements do not answer the label interface.
    EXPECT_FALSE(com_ptr<IHTMLElement>(el(d->element_by_id(L"user"))).as<IHTMLLabelElement>());
}

TEST_F(PageModelTest, RootAttributesKeepTheirVariantTypes)
{
    auto d = page("<html><body></body></html>");
    com_ptr<IHTMLElement> root;
    ASSERT_EQ(S_OK, static_cast<IHTMLDocument3*>(d.get())->get_documentElement(&root));
    bstr_owner name(L"hvffagent_docid");
    VARIANT id;
    VariantInit(&id);
    V_VT(&id) = VT_UI4;
    V_UI4(&id) = 0x0BADF00D;
    ASSERT_EQ(S_OK, root->setAttribute(name.get(), id, 0));
    variant_owner back;
    ASSERT_EQ(S_OK, root->getAttribute(name.get(), 0, &back));
    ASSERT_EQ(VT_UI4, back.vt());
    EXPECT_EQ(0x0BADF00Du, V_UI4(back.ptr()));
    ASSERT_EQ(S_OK, root->getAttribute(name.get(), 2, &back));
    ASSERT_EQ(VT_BSTR, back.vt());
    EXPECT_STREQ(L"195948557", V_BSTR(back.ptr()));

    // A page script that writes a string leaves a string.
    ASSERT_EQ(S_OK, root->setAttribute(name.get(), variant_owner::from_string(L"12").in(), 0));
    ASSERT_EQ(S_OK, root->getAttribute(name.get(), 0, &back));
    EXPECT_EQ(VT_BSTR, back.vt());

    VARIANT_BOOL removed = VARIANT_FALSE;
    ASSERT_EQ(S_OK, root->removeAttribute(name.get(), 0, &removed));
    EXPECT_EQ(VARIANT_TRUE, removed);
    ASSERT_EQ(S_OK, root->removeAttribute(name.get(), 0, &removed));
    EXPECT_EQ(VARIANT_FALSE, removed);
    ASSERT_EQ(S_OK, root->getAttribute(name.get(), 0, &back));
    EXPECT_EQ(VT_NULL, back.vt());
}

TEST_F(PageModelTest, PagesBuiltByHandAnswerAsParsedOnes)
{
    auto top = document::create(L"https://hand.example/");
    auto body = element::create(L"body");
    top->root()->append(body.get());
    auto form = element::create(L"form");
    form->set(L"name", L"f");
    body->append(form.get());
    auto user = element::create(L"input");
    user->set(L"name", L"user");
    user->set_form(form.get());   // outside the form in the tree, its control all the same
    body->append(user.get());
    auto frame_element = element::create(L"iframe");
    body->append(frame_element.get());
    auto inner = parse_page("<input type=password name=pw>", page_options{ L"https://other.example/" });
    browser* frame = top->add_frame(frame_element.get(), inner.get(), false);

    com_ptr<IHTMLFormElement> owner;
    ASSERT_EQ(S_OK, static_cast<IHTMLInputElement*>(user.get())->get_form(&owner));
    EXPECT_TRUE(hvcom::same_object(owner.get(), el(form.get())));
    EXPECT_EQ(frame, frame_element->frame_browser());
    com_ptr<IDispatch> disp;
    EXPECT_EQ(E_ACCESSDENIED, frame->get_Document(&disp));
    // The frame's document writes into the page's record.
    ASSERT_EQ(S_OK, static_cast<IHTMLInputElement*>(inner->element_by_name(L"pw"))->put_value(bstr_owner(L"x").get()));
    EXPECT_EQ(1u, top->log().events().size());
    EXPECT_EQ(L"https://other.example/", top->log().events()[0].url);
}

TEST_F(PageModelTest, ValuesTypedByTheUserReplaceThePagesOwn)
{
    auto d = page("<input name=user value=default data-standin-typed='typed by me'><input name=other value=kept>");
    bstr_owner value;
    ASSERT_EQ(S_OK, static_cast<IHTMLInputElement*>(d->element_by_name(L"user"))->get_value(&value));
    EXPECT_EQ(L"typed by me", value.str());
    ASSERT_EQ(S_OK, static_cast<IHTMLInputElement*>(d->element_by_name(L"other"))->get_value(&value));
    EXPECT_EQ(L"kept", value.str());
    EXPECT_EQ(L"<INPUT name=\"user\" value=\"typed by me\">", outer(el(d->element_by_name(L"user"))));
    EXPECT_TRUE(d->log().events().empty());   // typing before the test is not something done to the page
}
