#include "trace/storage_file.h"

#include <vector>

#include <windows.h>

#include "support/format_text.h"
#include "trace/payload_cipher.h"
#include "trace/trace_file_header.h"
#include "trace/tracer.h"

namespace tracecore {
namespace storage {
namespace {

// Records with a payload up to this size are built on the stack.
constexpr std::size_t stack_payload = 349;

void write_bytes(HANDLE file, const void* bytes, std::size_t size) {
    DWORD written = 0;
    WriteFile(file, bytes, static_cast<DWORD>(size), &written, nullptr);  // a failed write loses this record only
}

// The UTF-8 form of the text into `buffer` (of `capacity` bytes, after the record's head);
// its length, or the length it needs when it does not fit.
std::size_t utf8_into(const std::wstring& text, uint8_t* buffer, std::size_t capacity) {
    if (text.empty())
        return 0;
    const int length = static_cast<int>(text.size() > 0x7FFFFFF ? 0x7FFFFFF : text.size());
    const int written = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, reinterpret_cast<char*>(buffer),
                                            static_cast<int>(capacity), nullptr, nullptr);
    if (written > 0)
        return static_cast<std::size_t>(written);
    const int needed = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    return needed > 0 ? static_cast<std::size_t>(needed) : 0;
}

// The longest prefix of at most `limit` bytes that ends at a character boundary.
std::size_t cut_at_character(const uint8_t* bytes, std::size_t length, std::size_t limit) {
    if (length <= limit)
        return length;
    std::size_t cut = limit;
    while (cut > 0 && (bytes[cut] & 0xC0) == 0x80)  // a continuation byte starts no character
        --cut;
    return cut;
}

void put_head(uint8_t* record, char type, std::size_t payload_length) {
    const DWORD thread = GetCurrentThreadId();
    record[0] = static_cast<uint8_t>(thread);
    record[1] = static_cast<uint8_t>(thread >> 8);
    record[2] = static_cast<uint8_t>(thread >> 16);
    record[3] = static_cast<uint8_t>(thread >> 24);
    record[4] = static_cast<uint8_t>(type);
    record[5] = static_cast<uint8_t>(payload_length);
    record[6] = static_cast<uint8_t>(payload_length >> 8);
}

// Adds one record to `out`: its head, then the text's UTF-8 form, encoded.
void append_record(std::vector<uint8_t>& out, char type, const std::wstring& text) {
    uint8_t local[record_head_size + stack_payload];
    std::vector<uint8_t> heap;
    uint8_t* record = local;
    std::size_t length = utf8_into(text, local + record_head_size, stack_payload);
    if (length > stack_payload) {
        heap.resize(record_head_size + length);
        record = heap.data();
        length = utf8_into(text, record + record_head_size, length);
        length = cut_at_character(record + record_head_size, length, record_payload_limit);
    }
    put_head(record, type, length);
    if (length != 0)
        encode_trace_payload(record + record_head_size, length);
    out.insert(out.end(), record, record + record_head_size + length);
}

void write_header(HANDLE file) {
    SYSTEMTIME now;
    read_local_time(now);
    for (const std::string& line : trace_file_header_lines(now)) {
        const std::string text = line + "\r\n";
        write_bytes(file, text.data(), text.size());
    }
}

}  // namespace

outputstoragefile_t::outputstoragefile_t(const std::wstring& path, bool create_new) {
    if (path.empty())
        return;
    // Appending only: each write goes to the end of the file as it is then.
    file_.reset(CreateFileW(path.c_str(), FILE_APPEND_DATA | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            create_new ? CREATE_ALWAYS : OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file_)
        return;
    if (GetFileSize(file_.get(), nullptr) != 0) {
        // A new session in a file that other sessions wrote before.
        SYSTEMTIME now;
        read_local_time(now);
        append_record(group_, 'N', wsformat(L"%02d-%02d-%02d", now.wMonth, now.wDay, now.wYear));
        end_group();
    } else {
        write_header(file_.get());
    }
}

outputstoragefile_t::~outputstoragefile_t() { end_group(); }

void outputstoragefile_t::write(char type, const std::wstring& text, const std::string&) {
    if (file_)
        append_record(group_, type, text);
}

void outputstoragefile_t::end_group() {
    if (!file_ || group_.empty())
        return;
    write_bytes(file_.get(), group_.data(), group_.size());
    group_.clear();
}

}  // namespace storage
}  // namespace tracecore
