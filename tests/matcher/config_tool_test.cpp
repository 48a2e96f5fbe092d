// hvhmatch_config.exe as an installation runs it: install on a machine without any matcher
// configuration, then enrolment and identification; the records it writes; remove; failures.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "enrol_support.h"
#include "matcher/configuration/key_material.h"
#include "matcher/configuration/registry_records.h"

namespace {

// The exit code starts at a value no test expects, so a pipe or process that could not be created
// fails the checks for 0, 1 or 2 instead of passing as a clean run.
struct tool_run {
    DWORD exit_code = 0xFFFFFFFF;
    std::string output;  // standard output and error together
};

// Closes its handle on destruction and cannot be copied, so no handle is closed twice. out() hands
// over the bare slot without closing what is in it, so it is meant for an owner that is still
// empty.
class handle_owner {
public:
    handle_owner() = default;
    ~handle_owner()
    {
        if (h_)
            CloseHandle(h_);
    }
    handle_owner(const handle_owner&) = delete;
    handle_owner& operator=(const handle_owner&) = delete;
    HANDLE* out() { return &h_; }
    HANDLE get() const { return h_; }
    void reset()
    {
        if (h_)
            CloseHandle(h_);
        // Clearing the member keeps the destructor from closing the same handle a second time.
        h_ = nullptr;
    }

private:
    HANDLE h_ = nullptr;
};

// The tool beside this test program.
std::wstring tool_path()
{
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p(path, n);
    // The + 1 keeps the separator in the directory part. With no separator at all, npos + 1 wraps
    // to 0, the directory is empty and the bare file name remains.
    return p.substr(0, p.find_last_of(L"\\/") + 1) + L"hvhmatch_config.exe";
}

// Runs the tool to its end and returns what it printed and its exit code. The order matters: start
// the tool, close this side's write end, drain the pipe, then wait for the process.
tool_run run_tool(const std::wstring& arguments)
{
    tool_run run;
    // The TRUE makes both pipe ends inheritable, which the child needs in order to write to the
    // end it gets as standard output and error.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    handle_owner read_end, write_end;
    if (!CreatePipe(read_end.out(), write_end.out(), &inherit, 0))
        return run;
    // The read end stays with this process; the tool should inherit the write end alone.
    SetHandleInformation(read_end.get(), HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = write_end.get();
    si.hStdError = write_end.get();
    // The quotes keep a directory with spaces in one piece, because CreateProcessW gets no
    // application name and takes the program from the command line. That call may also change the
    // buffer, hence a modifiable string.
    std::wstring command = L"\"" + tool_path() + L"\" " + arguments;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
        return run;
    handle_owner process, thread;
    *process.out() = pi.hProcess;
    *thread.out() = pi.hThread;
    write_end.reset();  // the pipe ends when the tool exits
    char buffer[512];
    DWORD got = 0;
    // ReadFile fails once the last write end is closed, which ends the loop. Reading comes before
    // waiting because a tool that fills the pipe would block on its next write and never exit.
    while (ReadFile(read_end.get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
        run.output.append(buffer, got);
    WaitForSingleObject(process.get(), INFINITE);
    GetExitCodeProcess(process.get(), &run.exit_code);
    return run;
}

// Any failure to open counts as absent, so a key that exists but may not be read also gives false.
bool key_exists(const std::string& path)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Asks for the size first, then reads the bytes into a buffer of that size. If the key itself
// cannot be opened, the output vector is left as it was.
bool read_value(const std::string& path, const char* name, std::vector<uint8_t>& out)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD size = 0;
    LONG r = RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size);
    out.resize(size);
    if (r == ERROR_SUCCESS)
        r = RegQueryValueExA(key, name, nullptr, nullptr, out.data(), &size);
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

// Creates the missing keys along the path too, so a test can write below a device key that does
// not exist yet. It returns void because ASSERT_EQ leaves the function by a plain return; the
// calling test carries on after such a failure.
void write_value(const std::string& path, const char* name, const std::vector<uint8_t>& bytes)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, name, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size())), ERROR_SUCCESS);
    RegCloseKey(key);
}

const std::string kToolkit = matcher_registry::toolkit_path;
const std::string kDss = matcher_registry::device_settings_path;
const std::string kDevice00 = kDss + "\\00";

// The value is a double for both kinds; is_float decides whether the 32 bits of the record are
// compared as a float or as a signed integer.
struct scalar_default {
    const char* name;
    bool is_float;
    double value;
};

// The built-in defaults, in block order.
const scalar_default kDefaults[] = {
    {"MC_4", true, -99.99}, {"MC_5", true, -99.99}, {"MC_8", true, 50},   {"MC_9", false, 0},
    {"MC_10", false, 0},    {"MC_11", true, 0.1},   {"MC_12", false, 1},  {"MC_20", true, 0.7},
    {"MC_21", true, 0},     {"MC_22", true, 360},   {"MC_23", true, 0},   {"MC_24", true, 0.35},
    {"MC_13", true, 0.1},   {"MC_14", true, 100},   {"MC_15", true, 128}, {"MC_16", true, 60},
    {"MC_17", true, 24},    {"MC_18", true, 6},     {"MC_19", true, 10},  {"MC_26", false, 1},
    {"MC_29", true, 10},    {"MC_30", true, 0.001}, {"MC_31", false, 5},  {"MC_32", false, 0},
    {"MC_33", false, 1},    {"MC_34", false, 0},
};

const uint8_t* builtin_record_key()
{
    // Static, because the returned pointer leads into this set and has to outlive the call.
    static MC_KeySet keys;
    MC_builtinKeySet(keys);
    return keys.key(MC_KeyId::registry_records);
}

// Every one of the 30 records under DSS\00, deciphered with `key`, holds its default.
void expect_default_records(const uint8_t* key)
{
    for (const scalar_default& d : kDefaults) {
        SCOPED_TRACE(d.name);
        std::vector<uint8_t> value;
        ASSERT_TRUE(read_value(kDevice00, d.name, value));
        uint32_t raw = 0;
        ASSERT_EQ(RA_decodeScalarRecord(value.data(), value.size(), d.name, 0, key, &raw), 0);
        if (d.is_float) {
            float f;
            // The record carries the bit pattern of the float, so the bits are copied, not
            // converted: 0x41000000 has to become 8.0, not 1090519040.
            std::memcpy(&f, &raw, sizeof f);
            // Exact equality works because the expected double is narrowed first: 0.1 becomes the
            // same 0.1f that a float record can hold.
            EXPECT_EQ(f, static_cast<float>(d.value));
        } else {
            EXPECT_EQ(static_cast<int32_t>(raw), static_cast<int32_t>(d.value));
        }
    }
    // These four maps and the 26 scalars above make up the 30 records.
    for (const char* name : {"MC_P1", "MC_P4", "MC_P4S", "MC_PP5"}) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> value;
        ASSERT_TRUE(read_value(kDevice00, name, value));
        std::vector<char> text(value.size());
        ASSERT_EQ(RA_decodeMapRecord(value.data(), value.size(), name, 0, key, text.data(), text.size()), 0);
        EXPECT_STREQ(text.data(), matcher_registry::default_map_text(name));
    }
}

class config_tool : public ::testing::Test {
protected:
    matcher_registry registry;  // starts and ends without any configuration
    const hvhmatch_dll& dll = hvhmatch_dll::get();
};

TEST_F(config_tool, install_then_enrolment_and_identification)
{
    ASSERT_FALSE(key_exists(kToolkit));
    const tool_run run = run_tool(L"install");
    EXPECT_EQ(run.exit_code, 0u) << run.output;
    EXPECT_NE(run.output.find("installed"), std::string::npos) << run.output;
    // No replacement key is in the registry here, so the records must decipher with the built-in
    // one.
    expect_default_records(builtin_record_key());

    ASSERT_EQ(dll.HVMC_init(), 0);
    HVMC_HANDLE handle = 0;
    ASSERT_EQ(dll.HVMC_createContext(&handle), 0);
    std::vector<bytes> templates;
    for (unsigned k = 0; k < 3; ++k) {
        const finger f = enrol_finger(60 + k);
        std::vector<bytes> sets;
        for (int n = 0; n < 4; ++n)
            sets.push_back(enrol_set(f, impression(n)));
        enrolment e = enrol(handle, 0, sets);
        ASSERT_EQ(e.result, 0);
        ASSERT_EQ(e.created, 1);
        // The buffer is cut to the length the enrolment reported, since the size of each vector is
        // later passed on as the template length.
        e.templ.resize(static_cast<size_t>(e.length()));
        templates.push_back(e.templ);
    }
    std::vector<int32_t> lengths;
    // The pointers lead into the vectors held by templates, which therefore must not change before
    // the identification call.
    std::vector<const uint8_t*> pointers;
    for (const bytes& t : templates) {
        lengths.push_back(static_cast<int32_t>(t.size()));
        pointers.push_back(t.data());
    }
    capture c = impression(2);
    // Impression 2 was also used for enrolment; the shifted seed makes the probe a different
    // capture from the enrolled ones.
    c.seed += 300;
    const bytes probe = probe_of(enrol_finger(61), c);
    int32_t index = -1, found = -1;
    EXPECT_EQ(dll.MC_identifyFeatures(handle, 1, 3, 3, lengths.data(), pointers.data(),
                                      static_cast<int32_t>(probe.size()), probe.data(), nullptr, &index, &found),
              0);
    // The probe comes from finger 61, enrolled at k = 1 as 60 + 1, so the zero-based index is 1.
    EXPECT_EQ(index, 1);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(dll.HVMC_closeContext(handle), 0);
    EXPECT_EQ(dll.HVMC_terminate(), 0);
}

TEST_F(config_tool, remove_takes_only_what_install_wrote)
{
    ASSERT_EQ(run_tool(L"install").exit_code, 0u);
    EXPECT_EQ(run_tool(L"remove").exit_code, 0u);
    // Nothing else was stored below the toolkit key, so it goes as well.
    EXPECT_FALSE(key_exists(kToolkit));
    // Removing when nothing is installed counts as success, with a message of its own.
    const tool_run again = run_tool(L"remove");
    EXPECT_EQ(again.exit_code, 0u);
    EXPECT_NE(again.output.find("no matcher settings"), std::string::npos) << again.output;

    // Key material and another device's key stay, and with them the keys that hold them.
    ASSERT_EQ(run_tool(L"install").exit_code, 0u);
    write_value(kToolkit, "FT_1", std::vector<uint8_t>(16, 7));
    // A valid record for device 1, holding 8.0 (0x41000000): remove has to spare it although its
    // name is one that install writes under 00.
    write_value(kDss + "\\01", "MC_18", matcher_registry::scalar_record("MC_18", 1, 0x41000000u));
    write_value(kDevice00, "Other", {1, 2, 3});
    EXPECT_EQ(run_tool(L"remove").exit_code, 0u);
    std::vector<uint8_t> value;
    EXPECT_TRUE(read_value(kToolkit, "FT_1", value));
    EXPECT_TRUE(read_value(kDss + "\\01", "MC_18", value));
    EXPECT_TRUE(read_value(kDevice00, "Other", value));
    // One scalar and one map stand for the installed records, which must go even though their key
    // stays for the foreign value.
    EXPECT_FALSE(read_value(kDevice00, "MC_18", value));
    EXPECT_FALSE(read_value(kDevice00, "MC_P1", value));
}

TEST_F(config_tool, records_use_the_registry_key_in_force)
{
    const std::vector<uint8_t> key = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE,
                                      0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    // The replacement key has to be in place before install runs, as the records are enciphered
    // during that run.
    write_value(kToolkit, MC_keyInfo(MC_KeyId::registry_records).override_value, key);
    ASSERT_EQ(run_tool(L"install").exit_code, 0u);
    expect_default_records(key.data());
    uint32_t raw = 0;
    std::vector<uint8_t> value;
    ASSERT_TRUE(read_value(kDevice00, "MC_18", value));
    // Failure under the built-in key shows that the replacement really was used and that a wrong
    // key is noticed, not decoded into some other number.
    EXPECT_NE(RA_decodeScalarRecord(value.data(), value.size(), "MC_18", 0, builtin_record_key(), &raw), 0);
    // The library reads them with the same key.
    ASSERT_EQ(dll.HVMC_init(), 0);
    HVMC_HANDLE handle = 0;
    EXPECT_EQ(dll.HVMC_createContext(&handle), 0);
    EXPECT_EQ(dll.HVMC_closeContext(handle), 0);
    EXPECT_EQ(dll.HVMC_terminate(), 0);
}

TEST_F(config_tool, failures_and_wrong_usage)
{
    // A replacement key of the wrong size: a message, a failure status, nothing written.
    write_value(kToolkit, MC_keyInfo(MC_KeyId::registry_records).override_value, {1, 2, 3, 4, 5});
    const tool_run bad = run_tool(L"install");
    EXPECT_EQ(bad.exit_code, 1u);
    EXPECT_NE(bad.output.find(MC_keyInfo(MC_KeyId::registry_records).override_value), std::string::npos) << bad.output;
    // The toolkit key exists already because the test wrote to it, so the check is on the device
    // key.
    EXPECT_FALSE(key_exists(kDevice00));

    // No command, an unknown one and two at once all end with status 2, distinct from the 1 of a
    // failed install.
    for (const wchar_t* arguments : {L"", L"frobnicate", L"install remove"}) {
        const tool_run run = run_tool(arguments);
        EXPECT_EQ(run.exit_code, 2u) << run.output;
        EXPECT_NE(run.output.find("usage"), std::string::npos) << run.output;
    }
}

}  // namespace
