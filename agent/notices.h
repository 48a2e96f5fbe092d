// The agent's notices: the kind travels as the wParam of "WM_HV_AGENT_REQUEST", the body as a
// named-storage block in the section "BLOCK_TO_FF". Each reader sets the record's defaults, loads
// the block into a fresh storage and reads the keys it finds; a block that is missing, empty or
// refused leaves every field at its default.
#pragma once

#include <cstdint>
#include <string>

#include "agent/fillin_data.h"
#include "serialization/memory_block.h"

namespace ffagent {

enum notice_kind_t : uint32_t {
    notice_uninitialized = 0,
    notice_requestaborted = 1,
    notice_hvagentversion = 2,
    notice_highlightID = 3,
    notice_senddata = 4,
};

// "NOTICE::uninitialized", "NOTICE::requestaborted", "NOTICE::hvagentversion",
// "NOTICE::highlightID", "NOTICE::senddata"; null for any other kind.
const char* notice_name(uint32_t kind) noexcept;

struct notice_requestaborted_t {
    int32_t requestID = 0;
};

struct notice_version_t {
    int32_t version = 0;
};

struct notice_highlight_t {
    int32_t requestID = 0;
    int32_t accID = -1;
    int32_t highlightagent = 0;
};

struct notice_senddata_t {
    int32_t requestID = 0;
    std::wstring manifestasstring;  // empty: the manifest kept with the pending request serves
    datatofillin_t datatofillin;
};

void read_notice_requestaborted(const serialization::memoryblock& block, notice_requestaborted_t& record);
void read_notice_version(const serialization::memoryblock& block, notice_version_t& record);
void read_notice_highlight(const serialization::memoryblock& block, notice_highlight_t& record);
// The fill-in data is read only when the root's "datatofillin" is a section.
void read_notice_senddata(const serialization::memoryblock& block, notice_senddata_t& record);

}  // namespace ffagent
