#include "agent/requests.h"

#include <new>

#include "agent/agent_link.h"
#include "agent/message_keys.h"
#include "agent/registered_messages.h"
#include "serialization/in_mem_storage.h"
#include "trace/trace.h"

namespace ffagent {
namespace {

namespace ims = serialization::StorageNamed::InMemStorageSpace;

int32_t window_value(HWND window)
{
    return static_cast<int32_t>(word_of(window));
}

void write_callheader(ims::CInMemStorage& storage, const callheader_t& header)
{
    ims::CSSection* section = storage.top_section(keys::callheader, true);
    storage.write_int_value(section, keys::requestID, header.requestID);
    storage.write_int_value(section, keys::targetwnd, window_value(header.targetwnd));
    storage.write_int_value(section, keys::activewnd, window_value(header.activewnd));
}

void write_manifestprofileID(ims::CInMemStorage& storage, const std::wstring& file, int32_t form, int32_t profile)
{
    ims::CSSection* section = storage.top_section(keys::manifestprofileID, true);
    storage.write_wstring_value(section, keys::manifestfilename, file);
    storage.write_int_value(section, keys::currentformindex, form);
    storage.write_int_value(section, keys::profileindex, profile);
}

// The rectangle as one kind-1 value of 16 bytes: left, top, right, bottom.
void write_accIDrect(ims::CInMemStorage& storage, const highlight_answer_t& answer)
{
    const int32_t rect[4] = {answer.left, answer.top, answer.right, answer.bottom};
    const serialization::fake_memblock_t view(rect, sizeof rect);
    storage.set_value(nullptr, keys::accIDrect, &view, ims::kind_bytes);
}

bool saved(const ims::CInMemStorage& storage, serialization::memoryblock& block)
{
    return ims::CInMemStorage::save(storage, block) != 0;
}

// Builds the block (never raising) and hands it to the agent's window when there is one.
template <class Build>
exchange_result_t send_block(uint32_t kind, Build&& build) noexcept
{
    try {
        serialization::memoryblock block;
        if (!build(block))
            return exchange_result_t::not_delivered;
        HWND agent = find_agent_window();
        if (!agent)
            return exchange_result_t::not_delivered;
        return pass_block_to_agent(block, agent, agent_messages().ffmemblock, kind);
    } catch (const std::bad_alloc&) {
        trace_error("out of memory building a block", static_cast<int32_t>(kind));
        return exchange_result_t::not_delivered;
    }
}

}  // namespace

bool storage_preparefillin(const preparefillindata_request_t& request, serialization::memoryblock& block)
{
    ims::CInMemStorage storage;
    write_callheader(storage, request.header);
    write_manifestprofileID(storage, request.manifestfilename, request.currentformindex, request.profileindex);
    return saved(storage, block);
}

bool storage_createmani(const createmani_request_t& request, serialization::memoryblock& block)
{
    ims::CInMemStorage storage;
    write_callheader(storage, request.header);
    storage.write_string_value(nullptr, keys::newmanifestasstring, request.newmanifestasstring);
    return saved(storage, block);
}

bool storage_modifyprof(const modifyprof_request_t& request, serialization::memoryblock& block)
{
    ims::CInMemStorage storage;
    write_callheader(storage, request.header);
    storage.write_int_value(nullptr, keys::operation, request.operation);
    write_manifestprofileID(storage, request.manifestfilename, request.currentformindex, request.profileindex);
    return saved(storage, block);
}

bool storage_highlight(const highlight_answer_t& answer, serialization::memoryblock& block)
{
    ims::CInMemStorage storage;
    write_accIDrect(storage, answer);
    storage.write_int_value(nullptr, keys::highlightagent, answer.highlightagent);
    return saved(storage, block);
}

bool storage_replytowindow(HWND tab_window, serialization::memoryblock& block)
{
    ims::CInMemStorage storage;
    storage.write_int_value(nullptr, keys::replytowindow, window_value(tab_window));
    return saved(storage, block);
}

exchange_result_t send_block_preparefillin(const preparefillindata_request_t& request) noexcept
{
    return send_block(block_preparefillindata, [&](auto& block) { return storage_preparefillin(request, block); });
}

exchange_result_t send_block_createmani(const createmani_request_t& request) noexcept
{
    return send_block(block_createmani, [&](auto& block) { return storage_createmani(request, block); });
}

exchange_result_t send_block_modifyprof(const modifyprof_request_t& request) noexcept
{
    return send_block(block_modifyprof, [&](auto& block) { return storage_modifyprof(request, block); });
}

exchange_result_t send_block_highlight(const highlight_answer_t& answer) noexcept
{
    return send_block(block_highlight_answer, [&](auto& block) { return storage_highlight(answer, block); });
}

exchange_result_t send_replytowindow(HWND tab_window) noexcept
{
    return send_block(block_replytowindow, [&](auto& block) { return storage_replytowindow(tab_window, block); });
}

}  // namespace ffagent
