#include "tests/trace/trace_file_reader.h"

#include "support/text.h"
#include "trace/payload_cipher.h"

namespace tracetest {

void tea_encipher(uint32_t block[2], const uint32_t key[4]) {
    uint32_t y = block[0], z = block[1], sum = 0;
    for (int n = 32; n > 0; --n) {
        sum += 0x9E3779B9u;
        y += ((z << 4) + key[0]) ^ (z + sum) ^ (static_cast<uint32_t>(static_cast<int32_t>(z) >> 5) + key[1]);
        z += ((y << 4) + key[2]) ^ (y + sum) ^ (static_cast<uint32_t>(static_cast<int32_t>(y) >> 5) + key[3]);
    }
    block[0] = y;
    block[1] = z;
}

std::string decode_payload(const std::string& stored) {
    const tracecore::payload_key_t key = tracecore::trace_payload_key();
    const tracecore::payload_block_t start = tracecore::trace_payload_start_block();
    uint32_t state[2] = {start.words[0], start.words[1]};
    std::string plain = stored;
    for (std::size_t offset = 0; offset < stored.size(); offset += 8) {
        tea_encipher(state, key.words);
        unsigned char bytes[8];
        for (int i = 0; i < 4; ++i) {
            bytes[i] = static_cast<unsigned char>(state[0] >> (8 * i));
            bytes[4 + i] = static_cast<unsigned char>(state[1] >> (8 * i));
        }
        for (std::size_t i = 0; i < 8 && offset + i < stored.size(); ++i) {
            plain[offset + i] = static_cast<char>(bytes[i] ^ static_cast<unsigned char>(stored[offset + i]));
            bytes[i] = static_cast<unsigned char>(stored[offset + i]);  // the stored bytes feed back
        }
        state[0] = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
        state[1] = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | static_cast<uint32_t>(bytes[7]) << 24;
    }
    return plain;
}

trace_file_t parse_trace_file(const std::string& bytes) {
    trace_file_t file;
    file.opened = true;
    std::size_t at = 0;
    if (bytes.compare(0, 8, "trace3\r\n") == 0) {
        while (at < bytes.size()) {
            const std::size_t end = bytes.find("\r\n", at);
            if (end == std::string::npos)
                break;
            file.header.push_back(bytes.substr(at, end - at));
            at = end + 2;
            if (file.header.back() == ".")
                break;
        }
    }
    while (at < bytes.size()) {
        if (bytes.size() - at < 7) {
            file.truncated = true;
            break;
        }
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
        file_record_t record;
        record.thread = byte(0) | byte(1) << 8 | byte(2) << 16 | static_cast<DWORD>(byte(3)) << 24;
        record.type = static_cast<char>(byte(4));
        const std::size_t length = byte(5) | byte(6) << 8;
        if (bytes.size() - at - 7 < length) {
            file.truncated = true;
            break;
        }
        record.payload = bytes.substr(at + 7, length);
        record.text = utf8_to_wide(decode_payload(record.payload));
        file.records.push_back(std::move(record));
        at += 7 + length;
    }
    return file;
}

trace_file_t read_trace_file(const std::wstring& path) {
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(handle, buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    CloseHandle(handle);
    return parse_trace_file(bytes);
}

std::vector<std::string> record_lines(const trace_file_t& file, bool with_time_records) {
    std::vector<std::string> lines;
    for (const file_record_t& record : file.records) {
        if (!with_time_records && (record.type == 't' || record.type == 'T'))
            continue;
        lines.push_back(std::string(1, record.type) + (record.text.empty() ? "" : " ") + wide_to_utf8(record.text));
    }
    return lines;
}

}  // namespace tracetest
