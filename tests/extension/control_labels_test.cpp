// Labels of page controls: LABEL elements that name a control, and the text around it.
#include "include_extension/Controls.h"

#include "tests/extension/page_fixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace ie_standin;

namespace {

// The label of the control with that id or name, as a control list computes it.
std::string label_of(document* d, const std::wstring& key)
{
    iecontrols list(doc2(d));
    controllist_t copy(list, "");
    for (std::size_t i = 0; i < list.controls.size(); ++i)
        if (list.controls[i].m_esId == key || list.controls[i].m_esName == key) {
            EXPECT_EQ(list.controls[i].displayname, copy.controls[i].displayname);   // stored in both
            return copy.controls[i].displayname;
        }
    ADD_FAILURE() << "no control " << narrow(key);
    return "<none>";
}

} // namespace

TEST_F(PageTest, LabelsOfControls)
{
    const struct {
        const char* label;
        const char* html;
        const wchar_t* control;
        const char* expected;
    } cases[] = {
        { "LABEL naming the id in another case, with inner elements",
          "<label for=USER>User <b>name</b> <span>here</span></label><p><input id=user>", L"user",
          "User name here" },
        { "LABEL naming the name", "<label for=uname>Login</label><div><input name=uname></div>", L"uname", "Login" },
        { "LABEL holding text, then the control",
          "<form><label for=n>Name <input id=n></label></form>", L"n", "Name" },
        { "LABEL without for holding the control", "<form><label>E-mail <input name=mail></label></form>", L"mail",
          "E-mail" },
        { "the cell to the left",
          "<table><tr><td>Far left</td><td>Password:</td><td><input type=password id=p></td></tr></table>", L"p",
          "Password:" },
        { "a check box reads forward",
          "<form><input type=checkbox id=r> Remember <b>me</b><br>please<input name=next></form>", L"r",
          "Remember me please" },
        { "the form ends the climb", "<p>Outside</p><form><input id=u> after it</form>", L"u", "" },
        { "script and noscript never count",
          "<form>Name <script>var no = 1;</script><noscript>no script</noscript><input id=c></form>", L"c", "Name" },
        { "a hidden input does not stop the walk", "<form>Name <input type=hidden name=h><input id=c></form>", L"c",
          "Name" },
        { "any other input does, also when it is not shown",
          "<form>Name <input name=other style='display:none'> <input id=c></form>", L"c", "" },
        { "a select stops it", "<form>Name <select name=s></select><input id=c></form>", L"c", "" },
        { "padding around each piece",
          "<form><div>&amp;* User:&nbsp;</div><div>\t&nbsp;*&amp; </div><div><input id=u></div></form>", L"u",
          "User:" },
        { "a division boundary once text was found",
          "<form><div>Far</div><div>Near <span>by</span></div><div><input id=u></div></form>", L"u", "Near by" },
        { "no text at all", "<form><input id=u></form>", L"u", "" },
        { "of the LABELs naming the control by name or by id the first one counts",
          "<label for=n>By name</label><label for=U>By id</label><p><input id=u name=n>", L"u", "By name" },
        { "the same in the other order",
          "<label for=u>By id</label><label for=N>By name</label><p><input id=u name=n>", L"u", "By id" },
        { "a LABEL that meets a stop silences the later ones",
          "<form>Around <input id=u name=n><label for=u><select name=s></select></label><label for=n>Later</label>"
          "</form>",
          L"u", "Around" },
        { "a LABEL for another control is text like any other",
          "<form><label for=x>Other</label>Mine <input id=u></form>", L"u", "Other Mine" },
    };
    for (const auto& c : cases) {
        auto d = page(c.html);
        EXPECT_EQ(c.expected, label_of(d.get(), c.control)) << c.label;
    }
}

TEST_F(PageTest, ALabelOnlyReplacesTheDisplayNameWhenItFindsText)
{
    auto d = page("<form><input id=u name=u></form><form>Pass <input type=password id=p></form>");
    iecontrols list(doc2(d.get()));
    ASSERT_EQ(2u, list.controls.size());
    list.controls[0].displayname = "kept";
    EXPECT_EQ(S_OK, list.controls[0].label());
    EXPECT_EQ("kept", list.controls[0].displayname);
    EXPECT_EQ(S_OK, list.controls[1].label());
    EXPECT_EQ(S_OK, list.controls[1].label());   // a second walk finds the same
    EXPECT_EQ("Pass", list.controls[1].displayname);

    controllist_t copy(list, "https://bank.example/login");
    ASSERT_EQ(2u, copy.controls.size());
    EXPECT_EQ("https://bank.example/login", copy.controls[0].top);
    EXPECT_TRUE(copy.haspassword());
    EXPECT_EQ("", copy.extra_text);
    EXPECT_EQ(0, copy.extra_number);
    controllist_t untopped(list, "");
    EXPECT_EQ("", untopped.controls[1].top);
}

TEST_F(PageTest, LabelSearchWithoutADocument)
{
    auto d = page("<form>Name <input id=u></form>");
    iecontrols list(doc2(d.get()));
    ASSERT_EQ(1u, list.controls.size());
    d->element_by_id(L"u")->faults().fail(L"get_document");
    EXPECT_EQ(E_FAIL, list.controls[0].label());
    EXPECT_TRUE(traced('E', L"cpdomdocument is null"));
    EXPECT_EQ("", list.controls[0].displayname);
}

TEST_F(PageTest, FailedReadsAreSkippedNotFatal)
{
    auto d = page("<form>Kept <b data-standin-fail='get_childNodes'>lost</b> <input id=u>"
                  "<label for=u data-standin-fail='get_htmlFor'>Broken</label></form>");
    EXPECT_EQ("Kept", label_of(d.get(), L"u"));
}

TEST_F(PageTest, AVeryDeepPageDoesNotExhaustTheStack)
{
    auto d = page("<form id=f><p>Deep label</p><div id=top></div></form>");
    element* parent = d->element_by_id(L"top");
    for (int level = 0; level < 100000; ++level) {
        auto span = element::create(L"span");
        parent->append(span.get());
        parent = span.get();
    }
    auto input = element::create(L"input");
    input->set(L"id", L"deep");
    parent->append(input.get());
    EXPECT_EQ("Deep label", label_of(d.get(), L"deep"));
}

TEST_F(PageTest, EachLabelReadsOnlyTheNodesAroundItsControl)
{
    // Many controls side by side in one container, named by many LABEL elements without text:
    // a control's walk reads its neighbours, not every sibling, and each LABEL is read once.
    const int count = 300;
    std::string html = "<form name=f>";
    for (int i = 0; i < count; ++i)
        html += "<input name=x id=i" + std::to_string(i) + ">";
    for (int i = 0; i < count; ++i)
        html += "<label for=x id=l" + std::to_string(i) + "></label>";
    html += "</form>";
    auto d = page(html);
    iecontrols list(doc2(d.get()));
    ASSERT_EQ(static_cast<std::size_t>(count), list.controls.size());
    controllist_t labelled(list, "");
    for (int i = 0; i < count; ++i) {
        const std::wstring n = std::to_wstring(i);
        EXPECT_LE(d->element_by_id(L"i" + n)->faults().calls(L"get_nodeType"), 2) << "input " << i;
        EXPECT_LE(d->element_by_id(L"l" + n)->faults().calls(L"get_nodeType"), 2) << "label " << i;
        EXPECT_LE(d->element_by_id(L"l" + n)->faults().calls(L"get_childNodes"), 1) << "label " << i;
        EXPECT_EQ("", labelled.controls[static_cast<std::size_t>(i)].displayname);
    }

    // Controls sharing LABELs each get the text of the first one that has any.
    auto shared = page("<form><input name=x id=a><input name=x id=b><input name=y id=c></form>"
                       "<label for=x></label><label for=b>Bee</label><label for=X>Ex</label><label for=c>Sea</label>");
    EXPECT_EQ("Ex", label_of(shared.get(), L"a"));
    EXPECT_EQ("Bee", label_of(shared.get(), L"b"));
    EXPECT_EQ("Sea", label_of(shared.get(), L"c"));
}
