// The trace file: record framing, payload encoding, the text header, append and new-file modes.
// Files are read back with the test decoder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <regex>

#include "support/text.h"
#include "tests/support/test_files.h"
#include "tests/trace/trace_file_reader.h"
#include "tests/trace/trace_fixture.h"
#include "trace/payload_cipher.h"
#include "trace/storage_file.h"
#include "trace/trace_file_header.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using tracecore::storage::outputstoragefile_t;

namespace tracetest {
namespace {

std::string encoded(const std::string& plain) {
    std::string bytes = plain;
    tracecore::encode_trace_payload(reinterpret_cast<uint8_t*>(&bytes[0]), bytes.size());
    return bytes;
}

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

TEST(TracePayload, BlockFunctionIsTeaWithArithmeticShifts) {
    // The published TEA test vector (key 0, block 0) holds only where the sign bits stay clear;
    // a block with the sign bit set tells the arithmetic shift from the logical one.
    const tracecore::payload_key_t zero_key{{0, 0, 0, 0}};
    const tracecore::payload_block_t zero = tracecore::encipher_block({{0, 0}}, zero_key);
    uint32_t reference[2] = {0, 0};
    const uint32_t key[4] = {0, 0, 0, 0};
    tea_encipher(reference, key);
    EXPECT_EQ(zero.words[0], reference[0]);
    EXPECT_EQ(zero.words[1], reference[1]);

    const tracecore::payload_key_t library_key = tracecore::trace_payload_key();
    for (uint32_t seed : {0x80000000u, 0xFFFFFFFFu, 0x12345678u, 0xDEADBEEFu}) {
        uint32_t block[2] = {seed, ~seed};
        const tracecore::payload_block_t result = tracecore::encipher_block({{seed, ~seed}}, library_key);
        tea_encipher(block, library_key.words);
        EXPECT_EQ(result.words[0], block[0]) << std::hex << seed;
        EXPECT_EQ(result.words[1], block[1]) << std::hex << seed;
    }
}

TEST(TracePayload, FixedKeyAndStartBlockGiveTheBytesTheViewerExpects) {
    // Pinned: a changed key, start block or feedback makes old viewers unable to read new files.
    EXPECT_EQ(hex(encoded("hello")), "80adcd198b");
    EXPECT_EQ(hex(encoded("trace payload 1")), "9cbac016812e6838000e87c450c89d");
}

TEST(TracePayload, EveryLengthDecodesAndChunksFollowEachOther) {
    std::string plain;
    for (int length = 0; length <= 40; ++length) {
        EXPECT_EQ(decode_payload(encoded(plain)), plain) << length;
        plain += static_cast<char>('a' + length % 26);
    }
    // Nine bytes: one full chunk of eight, whose ciphertext is the next state, then one byte.
    const std::string nine = "123456789";
    const std::string nine_encoded = encoded(nine);
    ASSERT_EQ(nine_encoded.size(), 9u);
    EXPECT_EQ(nine_encoded.substr(0, 8), encoded(nine.substr(0, 8)));
    uint32_t state[2];
    std::memcpy(state, nine_encoded.data(), 8);  // little-endian words on this platform
    tea_encipher(state, tracecore::trace_payload_key().words);
    EXPECT_EQ(static_cast<unsigned char>(nine_encoded[8]), static_cast<unsigned char>('9' ^ (state[0] & 0xFF)));
    EXPECT_TRUE(encoded("").empty());
}

class TraceFile : public TracingOn {
protected:
    void SetUp() override {
        TracingOn::SetUp();
        set_clock(2024, 9, 1, 10, 0, 0, 0);
        path_ = folder_.path() + L"test.trc3";
    }
    hvtest::temp_folder_t folder_{L"trace"};
    std::wstring path_;
};

TEST_F(TraceFile, NewFileStartsWithTheHeader) {
    { outputstoragefile_t storage(path_, true); }
    const trace_file_t file = read_trace_file(path_);
    ASSERT_TRUE(file.opened);
    ASSERT_GE(file.header.size(), 11u);
    const std::vector<std::string>& h = file.header;
    EXPECT_EQ(h[0], "trace3");
    EXPECT_TRUE(std::regex_match(h[1], std::regex("Compiled: [A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}")))
        << h[1];
    EXPECT_EQ(h[2].substr(0, 4), "OS: ");
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExA(&version);
    EXPECT_EQ(h[3], std::string("ServicePack: ") + version.szCSDVersion);
    char computer[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD length = sizeof computer;
    ASSERT_TRUE(GetComputerNameA(computer, &length));
    EXPECT_EQ(h[4], std::string("Machine name: ") + computer);
    EXPECT_EQ(h[5], "Trace Ver: 3.0.2");
    EXPECT_EQ(h[6], "FileVersion: 1.2.3.4");  // this test program's version block
    // No product key and no policy in this prefix.
    EXPECT_THAT(std::vector<std::string>(h.begin() + 7, h.end()),
                ElementsAre("No Halvorn products found", "installation: NETWORK", "09/01/2024 10:00:00.000", "."));
    EXPECT_THAT(file.records, IsEmpty());
    EXPECT_FALSE(file.truncated);
}

TEST_F(TraceFile, RecordsCarryThreadTypeLengthAndEncodedUtf8) {
    {
        outputstoragefile_t storage(path_, true);
        storage.write('U', L"caf\u00E9 \u20AC", "ignored::function");
        storage.write('<', L"", "f");
        storage.write('E', L"-1 failed", "f");
    }
    const trace_file_t file = read_trace_file(path_);
    ASSERT_EQ(file.records.size(), 3u);
    EXPECT_EQ(file.records[0].thread, GetCurrentThreadId());
    EXPECT_EQ(file.records[0].type, 'U');
    EXPECT_EQ(file.records[0].text, L"caf\u00E9 \u20AC");
    EXPECT_EQ(file.records[0].payload.size(), 9u);  // UTF-8 bytes, no terminator
    EXPECT_NE(file.records[0].payload, "caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(file.records[1].type, '<');
    EXPECT_TRUE(file.records[1].payload.empty());
    EXPECT_EQ(file.records[2].text, L"-1 failed");
    EXPECT_FALSE(file.truncated);
    // The function name is not stored anywhere.
    HANDLE handle = CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    char bytes[4096];
    DWORD read = 0;
    ReadFile(handle, bytes, sizeof bytes, &read, nullptr);
    CloseHandle(handle);
    EXPECT_EQ(std::string(bytes, read).find("ignored::function"), std::string::npos);
}

TEST_F(TraceFile, LongPayloadsUseTheHeapAndAreCutAtACharacterWithinSixteenBits) {
    const struct {
        std::wstring text;
        std::size_t payload_bytes;
    } cases[] = {
        {std::wstring(349, L'a'), 349},
        {std::wstring(350, L'b'), 350},
        {std::wstring(65535, L'c'), 65535},
        {std::wstring(70000, L'd'), 65535},
        {std::wstring(65534, L'e') + L"\u20AC", 65534},  // the euro sign would end past the limit
    };
    {
        outputstoragefile_t storage(path_, true);
        for (const auto& c : cases)
            storage.write('U', c.text, "f");
    }
    const trace_file_t file = read_trace_file(path_);
    ASSERT_EQ(file.records.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(file.records[i].payload.size(), cases[i].payload_bytes) << i;
        EXPECT_EQ(file.records[i].text, cases[i].text.substr(0, cases[i].payload_bytes)) << i;
    }
    EXPECT_FALSE(file.truncated);
}

TEST_F(TraceFile, AppendingToAFileThatHasContentWritesANewSessionRecord) {
    { outputstoragefile_t(path_, true).write('U', L"first session", "f"); }
    set_clock(2024, 12, 24, 8, 30, 0, 0);
    { outputstoragefile_t(path_, false).write('U', L"second session", "f"); }
    const trace_file_t file = read_trace_file(path_);
    EXPECT_EQ(file.header.size(), 11u);  // one header only
    EXPECT_THAT(record_lines(file), ElementsAre("U first session", "N 12-24-2024", "U second session"));
}

TEST_F(TraceFile, AppendingToAnEmptyFileWritesTheHeader) {
    ASSERT_TRUE(hvtest::write_file(path_, ""));
    { outputstoragefile_t(path_, false).write('U', L"line", "f"); }
    const trace_file_t file = read_trace_file(path_);
    EXPECT_EQ(file.header.size(), 11u);
    EXPECT_THAT(record_lines(file), ElementsAre("U line"));
}

TEST_F(TraceFile, NewFileModeReplacesTheOldContent) {
    { outputstoragefile_t(path_, true).write('U', L"old", "f"); }
    { outputstoragefile_t(path_, true).write('U', L"new", "f"); }
    EXPECT_THAT(record_lines(read_trace_file(path_)), ElementsAre("U new"));
}

TEST_F(TraceFile, TwoWritersOfOneFileAppendInTurn) {
    outputstoragefile_t first(path_, true);
    outputstoragefile_t second(path_, false);
    // Each group goes to the end of the file as it is when the group ends.
    first.write('U', L"1", "f");
    first.end_group();
    second.write('U', L"2", "f");
    second.end_group();
    first.write('U', L"3", "f");
    first.end_group();
    const trace_file_t file = read_trace_file(path_);
    EXPECT_THAT(record_lines(file), ElementsAre("N 09-01-2024", "U 1", "U 2", "U 3"));
    EXPECT_FALSE(file.truncated);
}

TEST_F(TraceFile, FileThatDoesNotOpenDropsRecords) {
    const std::wstring missing_folder = folder_.path() + L"no\\such\\folder\\x.trc3";
    outputstoragefile_t storage(missing_folder, true);
    EXPECT_FALSE(storage.is_open());
    storage.write('U', L"dropped", "f");
    outputstoragefile_t unnamed(L"", true);
    EXPECT_FALSE(unnamed.is_open());
    unnamed.write('U', L"dropped", "f");
    EXPECT_FALSE(hvtest::path_exists(missing_folder));
}

TEST(TraceFileHeader, OsLineNamesTheKnownSystems) {
    struct case_t {
        DWORD platform, major, minor;
        const char* expected;
    };
    const case_t cases[] = {
        {VER_PLATFORM_WIN32_NT, 5, 1, "OS: WindowsXP"},
        {VER_PLATFORM_WIN32_NT, 5, 2, "OS: Server2003"},
        {VER_PLATFORM_WIN32_NT, 5, 0, "OS: Windows2000"},
        {VER_PLATFORM_WIN32_NT, 5, 3, "OS: Windows2000"},
        {VER_PLATFORM_WIN32_NT, 4, 0, "OS: NT4"},
        {VER_PLATFORM_WIN32_NT, 6, 1, "OS: UNKNOWN OS(Major:6 Minor:1)"},
        {VER_PLATFORM_WIN32_NT, 3, 51, "OS: UNKNOWN OS(Major:3 Minor:51)"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 10, "OS: Windows98"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 90, "OS: WindowsMe"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 0, "OS: Windows95"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 3, "OS: UNKNOWN OS(Major:4 Minor:3)"},
        {VER_PLATFORM_WIN32s, 3, 1, "OS: UNKNOWN OS(Major:3 Minor:1)"},
    };
    for (const case_t& c : cases) {
        OSVERSIONINFOA version{};
        version.dwPlatformId = c.platform;
        version.dwMajorVersion = c.major;
        version.dwMinorVersion = c.minor;
        EXPECT_EQ(tracecore::os_line(version), c.expected) << c.platform << " " << c.major << "." << c.minor;
    }
}

TEST(TraceFileHeader, FileVersionIsUnknownWithoutAVersionBlock) {
    EXPECT_EQ(tracecore::file_version_line(GetModuleHandleW(nullptr)), "FileVersion: 1.2.3.4");
    // A system library without the test's block: whatever it has, the line has the right shape.
    EXPECT_EQ(tracecore::file_version_line(reinterpret_cast<HMODULE>(1)), "FileVersion: UNKNOWN");
}

}  // namespace
}  // namespace tracetest
