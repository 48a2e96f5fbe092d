// The blocks the plug-in sends the agent with "WM_HV_AGENT_FFMEMBLOCK": each request record is
// built into a named storage, saved, and handed over with its block kind.
#pragma once

#include <cstdint>
#include <string>

#include <windows.h>

#include "agent/channel.h"
#include "serialization/memory_block.h"

namespace ffagent {

enum block_kind_t : uint32_t {
    block_preparefillindata = 1,
    block_createmani = 2,
    block_modifyprof = 3,
    block_highlight_answer = 4,
    block_replytowindow = 5,  // registers a tab's communication window with the agent
};

struct callheader_t {
    int32_t requestID = 0;  // the requesting document's identifier
    HWND targetwnd = nullptr;
    HWND activewnd = nullptr;
};

struct preparefillindata_request_t {
    callheader_t header;
    std::wstring manifestfilename;
    int32_t currentformindex = 0;
    int32_t profileindex = -1;  // -1: none
};

struct modifyprof_request_t {
    callheader_t header;
    int32_t operation = 0;
    std::wstring manifestfilename;
    int32_t currentformindex = 0;
    int32_t profileindex = 0;
};

struct createmani_request_t {
    callheader_t header;
    std::string newmanifestasstring;  // the manifest's XML text
};

struct highlight_answer_t {
    int32_t left = 0, top = 0, right = 0, bottom = 0;  // the located field on the screen
    int32_t highlightagent = 0;                         // the agent's flag, sent back unchanged
};

// The request storages saved into the block; false when the block could not be made.
bool storage_preparefillin(const preparefillindata_request_t& request, serialization::memoryblock& block);
bool storage_createmani(const createmani_request_t& request, serialization::memoryblock& block);
bool storage_modifyprof(const modifyprof_request_t& request, serialization::memoryblock& block);
bool storage_highlight(const highlight_answer_t& answer, serialization::memoryblock& block);
bool storage_replytowindow(HWND tab_window, serialization::memoryblock& block);

// Build, save and hand over with the block's kind; nothing is sent without the agent's window.
exchange_result_t send_block_preparefillin(const preparefillindata_request_t& request) noexcept;
exchange_result_t send_block_createmani(const createmani_request_t& request) noexcept;
exchange_result_t send_block_modifyprof(const modifyprof_request_t& request) noexcept;
exchange_result_t send_block_highlight(const highlight_answer_t& answer) noexcept;
exchange_result_t send_replytowindow(HWND tab_window) noexcept;

}  // namespace ffagent
