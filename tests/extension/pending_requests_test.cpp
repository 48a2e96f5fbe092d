// The pending agent request of each document: storing with the busy rule, taking for a
// notice of the right document, erasing and dropping; and the page-state cache.
#include "include_extension/document_ids.h"
#include "include_extension/page_state_cache.h"
#include "include_extension/pending_requests.h"

#include "tests/ie_standin/document.h"
#include "tests/trace/recording_storage.h"
#include "tests/trace/trace_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tracetest::traced;

manifest_t manifest_at(const std::string& path)
{
    manifest_t m;
    m.path = path;
    m.forms.resize(2);
    m.selectedform = 1;
    return m;
}

} // namespace

class PendingRequests : public tracetest::TracingOn {
protected:
    void SetUp() override
    {
        TracingOn::SetUp();
        page_ = ie_standin::document::create(L"http://site.example/");
        other_ = ie_standin::document::create(L"http://other.example/");
    }
    IUnknown* doc() { return static_cast<IHTMLDocument2*>(page_.get()); }
    IUnknown* other() { return static_cast<IHTMLDocument2*>(other_.get()); }

    ie_standin::standin_ptr<ie_standin::document> page_, other_;
    pendingrequests_t table_;
};

TEST(RequestKindName, NamesEveryKind)
{
    const struct {
        int32_t kind;
        const wchar_t* name;
    } cases[] = {
        { 0, L"none" }, { 1, L"createmani" }, { 2, L"modifyprof" }, { 3, L"preparefillindata" },
        { 7, L"unknown[7]" }, { -1, L"unknown[-1]" }, { 4, L"unknown[4]" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.name, requestkind_name(c.kind)) << c.kind;
}

TEST_F(PendingRequests, ADocumentWithoutIdentifierStoresNothing)
{
    uint32_t request_id = 12345;
    EXPECT_FALSE(StorePendingRequest(doc(), table_, REQUEST_CREATEMANI, manifest_at("a.xml"), request_id));
    EXPECT_EQ(12345u, request_id);
    EXPECT_TRUE(traced('U', L"'`I0E`'Doc has no ID"));
    EXPECT_FALSE(table_.contains(0));
    pendingrequest_t out;
    EXPECT_FALSE(TakePendingRequest(doc(), table_, 0, out));
    DropDocumentRequest(doc(), table_);   // nothing to drop, nothing breaks
}

TEST_F(PendingRequests, OneRequestPerDocumentUntilItIsAnswered)
{
    ASSERT_TRUE(ensure_assoc(doc()));
    const uint32_t id = get_assoc(doc(), false);
    uint32_t request_id = tick_stamp() + 1;   // the provisional identifier of the header
    manifest_t first = manifest_at("first.xml");
    ASSERT_TRUE(StorePendingRequest(doc(), table_, REQUEST_PREPAREFILLINDATA, first, request_id));
    EXPECT_EQ(id, request_id);
    first.path = "changed afterwards";   // the table holds its own copy

    tracetest::clear_recorded();
    uint32_t second_id = 0;
    EXPECT_FALSE(StorePendingRequest(doc(), table_, REQUEST_CREATEMANI, manifest_at("second.xml"), second_id));
    EXPECT_EQ(0u, second_id);
    EXPECT_TRUE(traced('U', L"busy preparefillindata"));

    pendingrequest_t out;
    ASSERT_TRUE(TakePendingRequest(doc(), table_, id, out));
    EXPECT_EQ(REQUEST_PREPAREFILLINDATA, out.kind);
    EXPECT_EQ("first.xml", out.manifest.path);
    EXPECT_EQ(2u, out.manifest.forms.size());
    EXPECT_EQ(1, out.manifest.selectedform);
    EXPECT_TRUE(table_.contains(id));   // taking does not remove

    // "requestaborted": the next request is accepted.
    ErasePendingRequest(table_, id);
    EXPECT_FALSE(table_.contains(id));
    ASSERT_TRUE(StorePendingRequest(doc(), table_, REQUEST_MODIFYPROF, manifest_at("third.xml"), second_id));
    ASSERT_TRUE(TakePendingRequest(doc(), table_, id, out));
    EXPECT_EQ(REQUEST_MODIFYPROF, out.kind);
    EXPECT_EQ("third.xml", out.manifest.path);
}

TEST_F(PendingRequests, ANoticeForAnotherDocumentFindsNothing)
{
    ASSERT_TRUE(ensure_assoc(doc()));
    ASSERT_TRUE(ensure_assoc(other()));
    uint32_t old_id = 0, other_id = 0;
    ASSERT_TRUE(StorePendingRequest(doc(), table_, REQUEST_PREPAREFILLINDATA, manifest_at("a.xml"), old_id));
    ASSERT_TRUE(StorePendingRequest(other(), table_, REQUEST_CREATEMANI, manifest_at("b.xml"), other_id));
    ASSERT_NE(old_id, other_id);

    // The tab now shows the other document: a notice for the first one is ignored.
    tracetest::clear_recorded();
    pendingrequest_t out;
    out.kind = 99;
    EXPECT_FALSE(TakePendingRequest(other(), table_, old_id, out));
    EXPECT_EQ(99, out.kind);
    EXPECT_TRUE(traced('U', L"'`I04`'This is different document."));
    EXPECT_TRUE(table_.contains(old_id));

    // Deactivated and activated again: the document has a new identifier, the old request went.
    DropDocumentRequest(doc(), table_);
    ASSERT_TRUE(unensure_assoc(doc()));
    ASSERT_TRUE(ensure_assoc(doc()));
    EXPECT_FALSE(table_.contains(old_id));
    EXPECT_TRUE(table_.contains(other_id));
    tracetest::clear_recorded();
    EXPECT_FALSE(TakePendingRequest(doc(), table_, old_id, out));
    EXPECT_TRUE(traced('U', L"'`I04`'This is different document."));

    // A notice for the current document that nothing waits for.
    const uint32_t new_id = get_assoc(doc(), false);
    EXPECT_FALSE(TakePendingRequest(doc(), table_, new_id, out));
    EXPECT_TRUE(traced('E', L"We have nothing for this requestID."));
}

TEST_F(PendingRequests, PageStateCacheKeepsOneCountPerDocument)
{
    pagestatecache_t cache;
    int32_t count = 55;
    EXPECT_FALSE(cache.set(doc(), 3));   // no identifier yet
    EXPECT_FALSE(cache.get(doc(), count));
    EXPECT_EQ(0, count);
    EXPECT_FALSE(cache.erase(doc()));

    ASSERT_TRUE(ensure_assoc(doc()));
    ASSERT_TRUE(ensure_assoc(other()));
    EXPECT_FALSE(cache.get(doc(), count));
    EXPECT_TRUE(cache.set(doc(), 0));   // nothing found is an answer too
    EXPECT_TRUE(cache.set(other(), 4));
    ASSERT_TRUE(cache.get(doc(), count));
    EXPECT_EQ(0, count);
    EXPECT_TRUE(cache.set(doc(), 2));
    ASSERT_TRUE(cache.get(doc(), count));
    EXPECT_EQ(2, count);

    EXPECT_TRUE(cache.erase(doc()));
    EXPECT_FALSE(cache.erase(doc()));
    count = 8;
    EXPECT_FALSE(cache.get(doc(), count));
    EXPECT_EQ(0, count);
    ASSERT_TRUE(cache.get(other(), count));
    EXPECT_EQ(4, count);

    // A new identifier for the document is a new entry.
    ASSERT_TRUE(cache.set(doc(), 1));
    ASSERT_TRUE(unensure_assoc(doc()));
    ASSERT_TRUE(ensure_assoc(doc()));
    EXPECT_FALSE(cache.get(doc(), count));
}
