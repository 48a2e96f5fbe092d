// The agent's notices: each reader over a block from outside, and the fill-in data of a
// "senddata" notice written back as the agent would send it, which must read the same again.
#include <string>

#include "agent/message_keys.h"
#include "agent/notices.h"
#include "targets/fuzz_check.h"

namespace {

using namespace ffagent;

bool same_items(const std::vector<profileitem_t>& a, const std::vector<profileitem_t>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].value_op != b[i].value_op || a[i].displayname_op != b[i].displayname_op ||
            a[i].displayname != b[i].displayname || a[i].value != b[i].value || a[i].dbname != b[i].dbname ||
            a[i].memid != b[i].memid)
            return false;
    return true;
}

bool same_fillin(const datatofillin_t& a, const datatofillin_t& b)
{
    return a.operation == b.operation && a.profileindex == b.profileindex && a.profilename == b.profilename &&
           a.qlinkname == b.qlinkname && a.submitprofile == b.submitprofile && a.updatedate == b.updatedate &&
           a.formindex == b.formindex && same_items(a.profileitems, b.profileitems);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    serialization::memoryblock block;
    block.assign(data, static_cast<uint32_t>(size));

    notice_requestaborted_t aborted;
    read_notice_requestaborted(block, aborted);
    notice_version_t version;
    read_notice_version(block, version);
    notice_highlight_t highlight;
    read_notice_highlight(block, highlight);
    notice_senddata_t senddata;
    read_notice_senddata(block, senddata);
    FUZZ_CHECK(senddata.manifestasstring.find(L'\0') == std::wstring::npos);

    // The same notice as the agent writes it.
    ims::CInMemStorage storage;
    storage.write_int_value(nullptr, keys::requestID, senddata.requestID);
    storage.write_wstring_value(nullptr, keys::manifestasstring, senddata.manifestasstring);
    senddata.datatofillin.serialize(storage, storage.top_section(keys::datatofillin, true), serialize_t::write);
    serialization::memoryblock written;
    FUZZ_CHECK(ims::CInMemStorage::save(storage, written) == written.size());
    notice_senddata_t back;
    read_notice_senddata(written, back);
    FUZZ_CHECK(back.requestID == senddata.requestID);
    FUZZ_CHECK(back.manifestasstring == senddata.manifestasstring);
    FUZZ_CHECK(same_fillin(back.datatofillin, senddata.datatofillin));
    return 0;
}
