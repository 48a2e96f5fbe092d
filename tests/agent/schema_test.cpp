// The message schema: request blocks byte for byte, notice readers with their defaults, and the
// fill-in data in both directions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agent/message_keys.h"
#include "agent/notices.h"
#include "agent/requests.h"
#include "serialization/in_mem_storage.h"
#include "tests/agent/sample_fillin.h"
#include "tests/serialization/storage_bytes.h"

using namespace ffagent;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::SizeIs;

namespace {

using storage_test::block_of;
using storage_test::bytes_of;
using storage_test::bytes_t;
namespace ims = storage_test::ims;

// The storage's encoding written out by hand, for short entries (counts and lengths below 64).
struct golden_t {
    bytes_t bytes = {0xA2, 0x49, 0x4D, 0xF3, 0xD9, 0x1E, 0x9F, 0x88, 0x01};

    golden_t& section(uint8_t count)
    {
        bytes.push_back(0x01);
        bytes.push_back(static_cast<uint8_t>(count * 4));
        return *this;
    }
    golden_t& name(const std::string& text)
    {
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
        return *this;
    }
    golden_t& int_value(uint32_t value)
    {
        bytes.insert(bytes.end(), {0x02, 0x01, 0x10});
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
        return *this;
    }
    golden_t& narrow_value(const std::string& text)
    {
        bytes.insert(bytes.end(), {0x02, 0x02, static_cast<uint8_t>((text.size() + 1) * 4)});
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
        return *this;
    }
    golden_t& wide_value(const std::wstring& text)
    {
        bytes.insert(bytes.end(), {0x02, 0x03, static_cast<uint8_t>((2 * text.size() + 2) * 4)});
        for (const wchar_t c : text) {
            bytes.push_back(static_cast<uint8_t>(c));
            bytes.push_back(static_cast<uint8_t>(c >> 8));
        }
        bytes.insert(bytes.end(), {0, 0});
        return *this;
    }
    golden_t& callheader(uint32_t id, uint32_t target, uint32_t active)
    {
        return name("callheader").section(3).name("activewnd").int_value(active).name("requestID").int_value(id).name(
            "targetwnd").int_value(target);
    }
};

serialization::memoryblock saved(const ims::CInMemStorage& storage)
{
    serialization::memoryblock block;
    ims::CInMemStorage::save(storage, block);
    return block;
}

HWND window(uint32_t value)
{
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
}

TEST(RequestBlocks, TheTabRegistrationIsThirtyTwoBytes)
{
    serialization::memoryblock block;
    ASSERT_TRUE(storage_replytowindow(window(0x00010203), block));
    const bytes_t expected = {0xA2, 0x49, 0x4D, 0xF3, 0xD9, 0x1E, 0x9F, 0x88, 0x01, 0x01, 0x04, 'r', 'e', 'p', 'l', 'y',
                              't',  'o',  'w',  'i',  'n',  'd',  'o',  'w',  0x00, 0x02, 0x01, 0x10, 0x03, 0x02, 0x01, 0x00};
    EXPECT_THAT(bytes_of(block), ElementsAreArray(expected));
}

TEST(RequestBlocks, PrepareFillInHoldsTheHeaderAndTheManifestProfile)
{
    preparefillindata_request_t request;
    request.header = {0x11223344, window(0x1000), window(0x2000)};
    request.manifestfilename = L"C:\\m\\bank.xml";
    request.currentformindex = 2;
    request.profileindex = -1;
    serialization::memoryblock block;
    ASSERT_TRUE(storage_preparefillin(request, block));
    golden_t expected;
    expected.section(2).callheader(0x11223344, 0x1000, 0x2000);
    expected.name("manifestprofileID").section(3).name("currentformindex").int_value(2).name("manifestfilename");
    expected.wide_value(L"C:\\m\\bank.xml").name("profileindex").int_value(0xFFFFFFFF);
    EXPECT_THAT(bytes_of(block), ElementsAreArray(expected.bytes));
}

TEST(RequestBlocks, CreateManiCarriesTheManifestTextNarrow)
{
    createmani_request_t request;
    request.header = {7, window(0x30), window(0x30)};
    request.newmanifestasstring = "<m v=\"\xC3\xA9\"/>";
    serialization::memoryblock block;
    ASSERT_TRUE(storage_createmani(request, block));
    golden_t expected;
    expected.section(2).callheader(7, 0x30, 0x30).name("newmanifestasstring").narrow_value("<m v=\"\xC3\xA9\"/>");
    EXPECT_THAT(bytes_of(block), ElementsAreArray(expected.bytes));
}

TEST(RequestBlocks, ModifyProfHoldsTheOperationAtTheRoot)
{
    modifyprof_request_t request;
    request.header = {1, window(0x40), window(0x40)};
    request.operation = 3;
    request.manifestfilename = L"x";
    request.currentformindex = 1;
    request.profileindex = 5;
    serialization::memoryblock block;
    ASSERT_TRUE(storage_modifyprof(request, block));
    golden_t expected;
    expected.section(3).callheader(1, 0x40, 0x40);
    expected.name("manifestprofileID").section(3).name("currentformindex").int_value(1).name("manifestfilename");
    expected.wide_value(L"x").name("profileindex").int_value(5).name("operation").int_value(3);
    EXPECT_THAT(bytes_of(block), ElementsAreArray(expected.bytes));
}

TEST(RequestBlocks, TheHighlightAnswerStoresTheRectangleAsSixteenBytes)
{
    highlight_answer_t answer{10, 20, 110, -5, 1};
    serialization::memoryblock block;
    ASSERT_TRUE(storage_highlight(answer, block));
    golden_t expected;
    expected.section(2).name("accIDrect");
    expected.bytes.insert(expected.bytes.end(), {0x02, 0x01, 0x40, 10, 0, 0, 0, 20, 0, 0, 0, 110, 0, 0, 0, 0xFB, 0xFF,
                                                 0xFF, 0xFF});
    expected.name("highlightagent").int_value(1);
    EXPECT_THAT(bytes_of(block), ElementsAreArray(expected.bytes));
}

TEST(Notices, NamesOfTheKinds)
{
    const struct {
        uint32_t kind;
        const char* name;
    } cases[] = {{0, "NOTICE::uninitialized"}, {1, "NOTICE::requestaborted"}, {2, "NOTICE::hvagentversion"},
                 {3, "NOTICE::highlightID"}, {4, "NOTICE::senddata"}};
    for (const auto& c : cases)
        EXPECT_STREQ(c.name, notice_name(c.kind));
    EXPECT_EQ(nullptr, notice_name(5));
    EXPECT_EQ(nullptr, notice_name(0xFFFFFFFF));
}

TEST(Notices, AVersionOfTwoBytesReadsAsItsLowBytes)
{
    ims::CInMemStorage storage;
    const uint8_t two[2] = {0x00, 0x43};
    const serialization::fake_memblock_t view(two, 2);
    storage.set_value(nullptr, keys::version, &view, ims::kind_bytes);
    notice_version_t record{77};
    read_notice_version(saved(storage), record);
    EXPECT_EQ(0x4300, record.version);
}

TEST(Notices, AHighlightWithoutAccIdReadsMinusOne)
{
    ims::CInMemStorage storage;
    storage.write_int_value(nullptr, keys::requestID, 12);
    storage.write_int_value(nullptr, keys::highlightagent, 3);
    notice_highlight_t record{1, 2, 4};
    read_notice_highlight(saved(storage), record);
    EXPECT_EQ(12, record.requestID);
    EXPECT_EQ(-1, record.accID);
    EXPECT_EQ(3, record.highlightagent);
}

TEST(Notices, BadBlocksGiveTheDefaults)
{
    const bytes_t blocks[] = {{}, {1, 2, 3}, {0xA2, 0x49, 0x4D, 0xF3, 0xD9, 0x1E, 0x9F, 0x88, 0x02, 0x01, 0x00}};
    for (const bytes_t& bytes : blocks) {
        notice_requestaborted_t aborted{5};
        read_notice_requestaborted(block_of(bytes), aborted);
        EXPECT_EQ(0, aborted.requestID);
        notice_highlight_t highlight{1, 2, 3};
        read_notice_highlight(block_of(bytes), highlight);
        EXPECT_EQ(0, highlight.requestID);
        EXPECT_EQ(-1, highlight.accID);
        EXPECT_EQ(0, highlight.highlightagent);
        notice_senddata_t senddata;
        senddata.requestID = 9;
        senddata.manifestasstring = L"old";
        senddata.datatofillin.profileitems.resize(2);
        read_notice_senddata(block_of(bytes), senddata);
        EXPECT_EQ(0, senddata.requestID);
        EXPECT_TRUE(senddata.manifestasstring.empty());
        EXPECT_THAT(senddata.datatofillin.profileitems, IsEmpty());
    }
}

TEST(Notices, AKeyOfAnotherEntryTypeCountsAsMissing)
{
    ims::CInMemStorage storage;
    storage.top_section(keys::requestID, true);
    storage.write_int_value(nullptr, keys::datatofillin, 1);  // not a section: not read
    notice_senddata_t record;
    read_notice_senddata(saved(storage), record);
    EXPECT_EQ(0, record.requestID);
    EXPECT_EQ(0, record.datatofillin.operation);
}

TEST(Notices, SendDataWithoutFillInDataHasNoItems)
{
    ims::CInMemStorage storage;
    storage.write_int_value(nullptr, keys::requestID, 0x0BADF00D);
    storage.write_wstring_value(nullptr, keys::manifestasstring, L"<manifest/>");
    notice_senddata_t record;
    read_notice_senddata(saved(storage), record);
    EXPECT_EQ(0x0BADF00D, record.requestID);
    EXPECT_EQ(L"<manifest/>", record.manifestasstring);
    EXPECT_THAT(record.datatofillin.profileitems, IsEmpty());
    EXPECT_EQ(0, record.datatofillin.submitprofile);
    EXPECT_EQ(0, record.datatofillin.profileindex);
}

void expect_equal(const profileitem_t& a, const profileitem_t& b)
{
    EXPECT_EQ(a.value_op, b.value_op);
    EXPECT_EQ(a.displayname_op, b.displayname_op);
    EXPECT_EQ(a.displayname, b.displayname);
    EXPECT_EQ(a.value, b.value);
    EXPECT_EQ(a.dbname, b.dbname);
    EXPECT_EQ(a.memid, b.memid);
}

TEST(FillInData, WrittenFillInDataReadsBackWhole)
{
    datatofillin_t data = sample_fillin();
    ims::CInMemStorage storage;
    storage.write_int_value(nullptr, keys::requestID, 3);
    data.serialize(storage, storage.top_section(keys::datatofillin, true), serialize_t::write);
    notice_senddata_t record;
    read_notice_senddata(saved(storage), record);
    const datatofillin_t& read = record.datatofillin;
    EXPECT_EQ(2, read.operation);
    EXPECT_EQ(4, read.profileindex);
    EXPECT_EQ(L"Work \u00E9", read.profilename);
    EXPECT_EQ(L"Bank", read.qlinkname);
    EXPECT_EQ(1, read.submitprofile);
    EXPECT_EQ("2024-05-01", read.updatedate);
    EXPECT_EQ(1, read.formindex);
    ASSERT_THAT(read.profileitems, SizeIs(2));
    expect_equal(data.profileitems[0], read.profileitems[0]);
    expect_equal(data.profileitems[1], read.profileitems[1]);
}

TEST(FillInData, EachItemStartsFromTheDefaults)
{
    // Only the first item has "memid" and "value_op": the second keeps the defaults.
    ims::CInMemStorage storage;
    ims::CSSection* data = storage.top_section(keys::datatofillin, true);
    ims::CSSectionsArray* array = nullptr;
    ims::CSSection* item = nullptr;
    ASSERT_TRUE(storage.start_profileitems(data, array, item));
    storage.write_int_value(item, keys::memid, 5);
    storage.write_int_value(item, keys::value_op, 7);
    storage.write_wstring_value(item, keys::value, L"first");
    storage.write_wstring_value(ims::CInMemStorage::add_profileitem(*array), keys::value, L"second");
    notice_senddata_t record;
    read_notice_senddata(saved(storage), record);
    ASSERT_THAT(record.datatofillin.profileitems, SizeIs(2));
    EXPECT_EQ(5, record.datatofillin.profileitems[0].memid);
    EXPECT_EQ(-1, record.datatofillin.profileitems[1].memid);
    EXPECT_EQ(0, record.datatofillin.profileitems[1].value_op);
    EXPECT_EQ(L"second", record.datatofillin.profileitems[1].value);
}

TEST(FillInData, ASingleItemWithoutMemIdReadsMinusOne)
{
    datatofillin_t data;
    data.profileitems.resize(1);
    data.profileitems[0].dbname = "username";
    ims::CInMemStorage storage;
    data.serialize(storage, storage.top_section(keys::datatofillin, true), serialize_t::write);
    // Written with its default -1 ... and read from a section that lacks it altogether.
    ims::CSSectionsArray* array = nullptr;
    ims::CSSection* item = nullptr;
    ASSERT_TRUE(storage.first_profileitem(storage.top_section(keys::datatofillin, false), array, item));
    storage.remove(keys::memid, item);
    notice_senddata_t record;
    read_notice_senddata(saved(storage), record);
    ASSERT_THAT(record.datatofillin.profileitems, SizeIs(1));
    EXPECT_EQ(-1, record.datatofillin.profileitems[0].memid);
    EXPECT_EQ("username", record.datatofillin.profileitems[0].dbname);
}

TEST(FillInData, AnEmptyItemListWritesNoArray)
{
    datatofillin_t data;
    ims::CInMemStorage storage;
    ims::CSSection* section = storage.top_section(keys::datatofillin, true);
    data.serialize(storage, section, serialize_t::write);
    EXPECT_EQ(nullptr, storage.find_entry(section, keys::profileitems));
    EXPECT_EQ(7u, section->entries().size());
}

}  // namespace
