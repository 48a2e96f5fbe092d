#include "agent/notices.h"

#include "agent/message_keys.h"

namespace ffagent {

const char* notice_name(uint32_t kind) noexcept
{
    switch (kind) {
    case notice_uninitialized:
        return "NOTICE::uninitialized";
    case notice_requestaborted:
        return "NOTICE::requestaborted";
    case notice_hvagentversion:
        return "NOTICE::hvagentversion";
    case notice_highlightID:
        return "NOTICE::highlightID";
    case notice_senddata:
        return "NOTICE::senddata";
    default:
        return nullptr;
    }
}

void read_notice_requestaborted(const serialization::memoryblock& block, notice_requestaborted_t& record)
{
    record = notice_requestaborted_t{};
    ims::CInMemStorage storage;
    ims::CInMemStorage::load(storage, block);
    storage.read_int_value(nullptr, keys::requestID, record.requestID);
}

void read_notice_version(const serialization::memoryblock& block, notice_version_t& record)
{
    record = notice_version_t{};
    ims::CInMemStorage storage;
    ims::CInMemStorage::load(storage, block);
    storage.read_int_value(nullptr, keys::version, record.version);
}

void read_notice_highlight(const serialization::memoryblock& block, notice_highlight_t& record)
{
    record = notice_highlight_t{};
    ims::CInMemStorage storage;
    ims::CInMemStorage::load(storage, block);
    storage.read_int_value(nullptr, keys::requestID, record.requestID);
    storage.read_int_value(nullptr, keys::accID, record.accID);
    storage.read_int_value(nullptr, keys::highlightagent, record.highlightagent);
}

void read_notice_senddata(const serialization::memoryblock& block, notice_senddata_t& record)
{
    record = notice_senddata_t{};
    ims::CInMemStorage storage;
    ims::CInMemStorage::load(storage, block);
    storage.read_int_value(nullptr, keys::requestID, record.requestID);
    storage.read_wstring_value(nullptr, keys::manifestasstring, record.manifestasstring);
    if (ims::CSSection* data = storage.top_section(keys::datatofillin, false))
        record.datatofillin.serialize(storage, data, serialize_t::read);
}

}  // namespace ffagent
