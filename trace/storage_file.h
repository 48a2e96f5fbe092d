// The trace file storage (modes 2 and 3): a text header when the file is new or empty, then
// binary records appended at the end, each with its payload encoded.
//
// Record: thread id (u32), type letter (u8), payload length n (u16), n payload bytes (the text in
// UTF-8, encoded); little-endian, no padding. The file is opened for appending only, so every
// write lands at its end whatever other processes appended before; the records of one group
// (a line with its pending '>' and its date and time records) go out in one write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/win_handles.h"
#include "trace/output_storage.h"

namespace tracecore {
namespace storage {

// The record's fixed part: thread id, type and length.
constexpr std::size_t record_head_size = 7;
// The largest payload the 16-bit length can carry; longer texts are cut at a character.
constexpr std::size_t record_payload_limit = 65535;

class outputstoragefile_t final : public outputstorageinterface_t {
public:
    // Opens (or creates) the file once, shared for reading and writing with other processes.
    // An empty path, or a file that does not open, leaves a storage that writes nothing.
    outputstoragefile_t(const std::wstring& path, bool create_new);

    // Adds one record to the group; the function name is not stored.
    void write(char type, const std::wstring& text, const std::string& function) override;
    // Appends the group's records at the end of the file with one write.
    void end_group() override;
    ~outputstoragefile_t() override;  // writes what is left of a group
    bool is_open() const { return static_cast<bool>(file_); }

private:
    win::unique_hfile file_;
    std::vector<uint8_t> group_;  // records not written yet; keeps its capacity
};

}  // namespace storage
}  // namespace tracecore
