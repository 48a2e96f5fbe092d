// The trace file storage (modes 2 and 3): a text header when the file is new or empty, then
// binary records appended at the end, each with its payload encoded.
//
// Record: thread id (u32), type letter (u8), payload length n (u16), n payload bytes (the text in
// UTF-8, encoded); little-endian, no padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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

    // Appends one record at the end of the file; the function name is not stored.
    void write(char type, const std::wstring& text, const std::string& function) override;
    bool is_open() const { return static_cast<bool>(file_); }

private:
    win::unique_hfile file_;
};

}  // namespace storage
}  // namespace tracecore
