// Reads a trace file back as the viewer does: the text header, then the records with their
// payloads decoded. The decoder is written from the file format, apart from the code that writes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <windows.h>

namespace tracetest {

struct file_record_t {
    DWORD thread;
    char type;
    std::wstring text;        // the decoded payload, from UTF-8
    std::string payload;      // the stored (encoded) payload bytes
};

struct trace_file_t {
    bool opened = false;
    std::vector<std::string> header;  // the header's lines without CR LF, "." included; empty without one
    std::vector<file_record_t> records;
    bool truncated = false;           // the file ends inside a record
};

trace_file_t read_trace_file(const std::wstring& path);
trace_file_t parse_trace_file(const std::string& bytes);

// The payload decoding: TEA-family cipher in 64-bit cipher feedback, with the library's key.
std::string decode_payload(const std::string& stored);
// The block function, transcribed from the format: TEA with arithmetic right shifts.
void tea_encipher(uint32_t block[2], const uint32_t key[4]);

// "<type> <text>" per record, for comparing whole files ('t' and 'T' records left out unless asked).
std::vector<std::string> record_lines(const trace_file_t& file, bool with_time_records = false);

}  // namespace tracetest
