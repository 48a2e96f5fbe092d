// Document identifiers on the root element, the tick stamp and its fallback, and the rule that
// no identifier is given twice in a process.
#include "include_extension/document_ids.h"

#include "support/com/variant.h"
#include "tests/ie_standin/document.h"
#include "tests/trace/recording_storage.h"
#include "tests/trace/trace_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tick counts the next readings give, in order; the last one repeats.
std::vector<DWORD> s_ticks;
std::size_t s_next_tick = 0;

DWORD WINAPI scripted_ticks()
{
    const DWORD value = s_ticks.empty() ? 0 : s_ticks[std::min(s_next_tick, s_ticks.size() - 1)];
    ++s_next_tick;
    return value;
}

void script_ticks(std::vector<DWORD> ticks)
{
    s_ticks = std::move(ticks);
    s_next_tick = 0;
}

using tracetest::traced;

std::wstring hex_of(const void* p)
{
    wchar_t text[16];
    swprintf(text, 16, L"0x%X", static_cast<unsigned>(reinterpret_cast<uintptr_t>(p)));
    return text;
}

} // namespace

class DocumentIds : public tracetest::TracingOn {
protected:
    void SetUp() override
    {
        TracingOn::SetUp();
        document_ids_testing::set_tick_source(&scripted_ticks);
        document_ids_testing::forget_issued();
        page_ = ie_standin::document::create(L"http://site.example/");
    }
    void TearDown() override
    {
        document_ids_testing::set_tick_source(nullptr);
        document_ids_testing::forget_issued();
        page_ = nullptr;
        TracingOn::TearDown();
    }
    IUnknown* doc() { return static_cast<IHTMLDocument2*>(page_.get()); }
    hvcom::variant_owner stored() const { return page_->root()->get(COOKIE_HVDOCID); }

    ie_standin::standin_ptr<ie_standin::document> page_;
};

TEST_F(DocumentIds, TickStampIsNeverZero)
{
    const struct {
        std::vector<DWORD> readings;
        uint32_t stamp;
    } cases[] = {
        { { 5 }, 5 },
        { { 0xFFFFFFFF }, 0xFFFFFFFF },
        { { 0, 7 }, 7 },                 // read once more
        { { 0, 0, 9 }, 195948557 },      // then the fixed fallback, 0x0BADF00D
    };
    for (const auto& c : cases) {
        script_ticks(c.readings);
        EXPECT_EQ(c.stamp, tick_stamp()) << c.readings.size();
        script_ticks(c.readings);
        EXPECT_EQ(c.stamp, tick_stamp()) << "a stamp is no identifier: the same tick gives the same stamp";
    }
}

TEST_F(DocumentIds, AnIdentifierIsTheTickCountStoredAsUnsigned)
{
    script_ticks({ 0, 0 });
    ASSERT_TRUE(ensure_assoc(doc()));
    ASSERT_EQ(VT_UI4, stored().vt());
    EXPECT_EQ(0x0BADF00Du, V_UI4(&stored().get()));
    EXPECT_EQ(0x0BADF00Du, get_assoc(doc(), false));
    EXPECT_TRUE(traced('U', L"ensure_assoc docID = 0xBADF00D, pdocument_ = " + hex_of(doc())));
    EXPECT_TRUE(traced('U', L"get_assoc rv = 0xBADF00D, pdocument_ = " + hex_of(doc())));

    // A document that has one keeps it.
    script_ticks({ 77 });
    EXPECT_TRUE(ensure_assoc(doc()));
    EXPECT_EQ(0x0BADF00Du, get_assoc(doc(), false));
}

TEST_F(DocumentIds, IdentifiersAreNeverGivenTwice)
{
    auto second = ie_standin::document::create(L"http://site.example/2");
    auto third = ie_standin::document::create(L"http://site.example/3");
    script_ticks({ 1000 });   // three documents within one tick
    ASSERT_TRUE(ensure_assoc(doc()));
    ASSERT_TRUE(ensure_assoc(static_cast<IHTMLDocument2*>(second.get())));
    EXPECT_EQ(1000u, get_assoc(doc(), false));
    EXPECT_EQ(1001u, get_assoc(static_cast<IHTMLDocument2*>(second.get()), false));

    script_ticks({ 20 });   // the tick count wrapped
    ASSERT_TRUE(ensure_assoc(static_cast<IHTMLDocument2*>(third.get())));
    EXPECT_EQ(1002u, get_assoc(static_cast<IHTMLDocument2*>(third.get()), false));

    // At the top of the range the next one skips 0.
    document_ids_testing::forget_issued();
    script_ticks({ 0xFFFFFFFF });
    ASSERT_TRUE(unensure_assoc(doc()));
    ASSERT_TRUE(ensure_assoc(doc()));
    ASSERT_TRUE(unensure_assoc(doc()));
    ASSERT_TRUE(ensure_assoc(doc()));
    EXPECT_EQ(1u, get_assoc(doc(), false));
}

TEST_F(DocumentIds, OnlyANonZeroUnsignedValueIsAnIdentifier)
{
    const struct {
        const char* label;
        hvcom::variant_owner value;
    } cases[] = {
        { "text written by a page script", hvcom::variant_owner::from_string(L"1234") },
        { "signed number", hvcom::variant_owner::from_i4(1234) },
        { "zero", [] {
              hvcom::variant_owner v;
              V_VT(v.ptr()) = VT_UI4;
              V_UI4(v.ptr()) = 0;
              return v;
          }() },
    };
    for (const auto& c : cases) {
        page_->root()->set(COOKIE_HVDOCID, c.value.get());
        tracetest::clear_recorded();
        EXPECT_EQ(0u, get_assoc(doc(), true)) << c.label;
        EXPECT_TRUE(traced('U', L"'`I0E`'Doc has no ID")) << c.label;
        script_ticks({ 4321 });
        document_ids_testing::forget_issued();
        ASSERT_TRUE(ensure_assoc(doc())) << c.label;
        ASSERT_EQ(VT_UI4, stored().vt()) << c.label;   // written over the page's value
        EXPECT_EQ(4321u, get_assoc(doc(), false)) << c.label;
    }
    tracetest::clear_recorded();
    EXPECT_EQ(4321u, get_assoc(doc(), true));
    EXPECT_FALSE(traced('U', L"Doc has no ID"));
}

TEST_F(DocumentIds, RemovingAnIdentifier)
{
    script_ticks({ 42 });
    ASSERT_TRUE(ensure_assoc(doc()));
    tracetest::clear_recorded();
    EXPECT_TRUE(unensure_assoc(doc()));
    EXPECT_TRUE(traced('U', L"unensure_assoc docID = 0x2A, pdocument_ = " + hex_of(doc())));
    EXPECT_FALSE(page_->root()->has(COOKIE_HVDOCID));
    EXPECT_EQ(0u, get_assoc(doc(), false));

    EXPECT_FALSE(unensure_assoc(doc()));   // nothing left to remove
    EXPECT_TRUE(traced('E', L"failed RemoveDocAttr"));
}

TEST_F(DocumentIds, ARootElementThatRefusesTheAttribute)
{
    script_ticks({ 99 });
    page_->root()->faults().fail(L"setAttribute");
    EXPECT_FALSE(ensure_assoc(doc()));
    EXPECT_TRUE(traced('E', L"failed set_docID"));
    EXPECT_TRUE(traced('E', L" : Utils] root->setAttribute(attribute.get(), value, 0)"));
    page_->root()->faults().clear();

    ASSERT_TRUE(ensure_assoc(doc()));
    page_->root()->faults().fail(L"getAttribute");
    EXPECT_EQ(0u, get_assoc(doc(), false));   // an identifier that cannot be read is none
    page_->root()->faults().fail(L"removeAttribute");
    EXPECT_FALSE(unensure_assoc(doc()));
    EXPECT_TRUE(traced('E', L"failed RemoveDocAttr"));
    page_->root()->faults().clear();
}

TEST_F(DocumentIds, NoDocumentHasNoIdentifier)
{
    auto not_a_document = ie_standin::element::create(L"div");
    EXPECT_EQ(0u, get_assoc(nullptr, true));
    EXPECT_TRUE(traced('E', L"get_assoc docID null document"));
    EXPECT_FALSE(ensure_assoc(nullptr));
    EXPECT_FALSE(unensure_assoc(nullptr));
    EXPECT_TRUE(traced('E', L"set_docID null document"));

    IUnknown* element = static_cast<IHTMLElement*>(not_a_document.get());
    EXPECT_EQ(0u, get_assoc(element, false));
    EXPECT_FALSE(ensure_assoc(element));
    EXPECT_TRUE(traced('E', L"failed set_docID"));
    EXPECT_TRUE(traced('E', L" : Utils] hvcom::query_from(document, document3)"));
    EXPECT_FALSE(unensure_assoc(element));
}
