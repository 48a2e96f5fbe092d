// The registry trace configuration, switched while this process traces: modes, defaults, the
// expiring switch, the component filter, the 30-second refresh and the storages each mode makes.
// The whole process sees a private HKEY_LOCAL_MACHINE (registry_override.h).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <chrono>
#include <future>

#include "support/paths.h"
#include "support/text.h"
#include "support/win_handles.h"
#include "tests/trace/recording_storage.h"
#include "tests/trace/registry_override.h"
#include "tests/support/test_files.h"
#include "tests/trace/trace_file_reader.h"
#include "trace/trace.h"
#include "trace/trace_config.h"
#include "trace/trace_file_name.h"
#include "trace/trace_lock.h"
#include "trace/tracer.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace tracetest {
namespace {

hklm_override_t* g_machine = nullptr;

class private_machine_keys : public ::testing::Environment {
public:
    void SetUp() override {
        if (!in_child())
            g_machine = new hklm_override_t;
    }
    void TearDown() override {
        delete g_machine;
        g_machine = nullptr;
    }
    static bool in_child() { return GetEnvironmentVariableW(L"HV_TEST_CHILD", nullptr, 0) != 0; }
};
::testing::Environment* const machine_environment = ::testing::AddGlobalTestEnvironment(new private_machine_keys);

// Seconds since 1970 of the local time `days` days after today's midnight, plus `seconds`.
uint32_t local_day_time(int days, int seconds) {
    __time64_t now = _time64(nullptr);
    struct tm day = *_localtime64(&now);
    day.tm_hour = 0;
    day.tm_min = 0;
    day.tm_sec = 0;
    day.tm_mday += days;
    day.tm_isdst = -1;
    return static_cast<uint32_t>(_mktime64(&day) + seconds);
}

class TraceConfig : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g_machine && g_machine->active()) << "no private HKLM";
        tracing_.clear();
        tracecore::set_clock_source(&test_clock);
        set_clock(2024, 9, 1, 10, 0, 0, 0);
        apply();
    }
    void TearDown() override {
        tracing_.clear();
        apply();
        tracecore::set_clock_source(nullptr);
    }
    // Makes the next traced call read the configuration, as the 30-second refresh does.
    void apply() {
        tracecore::refresh_trace_config_now();
        trace_enter("TraceConfig::apply");
        trace_leave();
    }
    void trace_into_folder() {
        tracing_.set_dword(L"TavTrace", 1);
        tracing_.set_string(L"TracePath", folder_.path());
    }
    std::wstring file_path() { return tracecore::make_trace_file_name(folder_.path(), L"", false); }

    machine_key_t tracing_{test_tracing_key};
    hvtest::temp_folder_t folder_{L"trace"};
};

TEST_F(TraceConfig, ModeFollowsTheSwitchAndTheOutputValues) {
    struct case_t {
        const char* name;
        std::function<void(machine_key_t&)> arrange;
        int32_t mode;
    };
    const case_t cases[] = {
        {"no values", [](machine_key_t&) {}, 1},
        {"switch on: a new file each time by default", [](machine_key_t& k) { k.set_dword(L"TavTrace", 1); }, 3},
        {"appending", [](machine_key_t& k) { k.set_dword(L"TavTrace", 1); k.set_dword(L"NewFileAlways", 0); }, 2},
        {"console without a debugger",
         [](machine_key_t& k) { k.set_dword(L"TavTrace", 1); k.set_dword(L"TraceToFile", 0); }, 4},
        {"output values of another type count as 1",
         [](machine_key_t& k) {
             k.set_dword(L"TavTrace", 1);
             k.set_string(L"TraceToFile", L"0");
             k.set_string(L"NewFileAlways", L"0");
         },
         3},
        {"a switch of another type is off", [](machine_key_t& k) { k.set_string(L"TavTrace", L"1"); }, 1},
        {"switch 0", [](machine_key_t& k) { k.set_dword(L"TavTrace", 0); }, 1},
        {"expiry on a later day", [](machine_key_t& k) { k.set_dword(L"TavTrace", local_day_time(1, 3600)); }, 3},
        {"expiry later today", [](machine_key_t& k) { k.set_dword(L"TavTrace", local_day_time(0, 86399)); }, 1},
        {"expiry in the past", [](machine_key_t& k) { k.set_dword(L"TavTrace", local_day_time(-3, 0)); }, 1},
    };
    for (const case_t& c : cases) {
        tracing_.clear();
        c.arrange(tracing_);
        EXPECT_EQ(tracecore::read_trace_mode(), c.mode) << c.name;
    }
}

TEST_F(TraceConfig, DaysAreCountedBetweenLocalMidnights) {
    EXPECT_EQ(tracecore::days_until(local_day_time(0, 0)), 0);
    EXPECT_EQ(tracecore::days_until(local_day_time(0, 86399)), 0);
    EXPECT_EQ(tracecore::days_until(local_day_time(1, 0)), 1);
    EXPECT_EQ(tracecore::days_until(local_day_time(2, 23 * 3600)), 2);
    EXPECT_EQ(tracecore::days_until(local_day_time(-1, 0)), 0);
    EXPECT_EQ(tracecore::days_until(0), 0);
    EXPECT_GT(tracecore::days_until(0xFFFFFFFFu), 20000);  // in 2106
}

TEST_F(TraceConfig, ComponentFilterByTheLibrarysBaseName) {
    EXPECT_EQ(tracecore::own_component_name(), L"trace_config_test");
    struct case_t {
        const char* name;
        const wchar_t* excluded;  // a value name in "ComponentsNOT"
        const wchar_t* included;  // a value name in "Components"
        bool enabled;
    };
    const case_t cases[] = {
        {"not listed", nullptr, nullptr, true},
        {"excluded", L"TRACE_CONFIG_TEST", nullptr, false},
        {"excluded and included", L"trace_config_test", L"Trace_Config_Test", true},
        {"included only", nullptr, L"trace_config_test", true},
        {"another component excluded", L"trace_config_tes", nullptr, true},
    };
    for (const case_t& c : cases) {
        tracing_.clear();
        tracing_.set_dword(L"TavTrace", 1);
        if (c.excluded)
            machine_key_t(L"SOFTWARE\\Halvorn\\Tracing\\ComponentsNOT").set_dword(c.excluded, 0);
        if (c.included)
            machine_key_t(L"SOFTWARE\\Halvorn\\Tracing\\Components").set_string(c.included, L"");
        EXPECT_EQ(tracecore::trace_component_enabled(), c.enabled) << c.name;
        EXPECT_EQ(tracecore::read_trace_mode(), c.enabled ? 3 : 1) << c.name;
    }
}

TEST_F(TraceConfig, ExpiredSwitchIsDeletedOnlyWhenItIsADword) {
    tracecore::tracer_t* tracer = tracecore::current_tracer();
    tracing_.set_dword(L"TavTrace", local_day_time(-1, 0));
    EXPECT_TRUE(tracer->trace_expired());
    EXPECT_FALSE(tracing_.has(L"TavTrace"));
    EXPECT_FALSE(tracer->trace_expired());
    tracing_.set_string(L"TavTrace", L"1");
    EXPECT_FALSE(tracer->trace_expired());
    EXPECT_TRUE(tracing_.has(L"TavTrace"));
}

TEST_F(TraceConfig, RefreshDeletesASwitchThatIsOffAndCreatesNoFolder) {
    const std::wstring not_yet = folder_.path() + L"not\\yet";
    tracing_.set_dword(L"TavTrace", 0);
    tracing_.set_string(L"TracePath", not_yet);
    apply();
    EXPECT_FALSE(tracing_.has(L"TavTrace"));
    EXPECT_FALSE(hvtest::path_exists(not_yet)) << "tracing is off: no trace path is made";
    EXPECT_EQ(tracecore::current_tracer()->mode, 1);
}

TEST_F(TraceConfig, RegistryIsReadAgainOnlyAfterThirtySeconds) {
    trace_into_folder();
    apply();
    ASSERT_EQ(tracecore::current_tracer()->mode, 3);
    tracing_.remove(L"TavTrace");
    set_clock(2024, 9, 1, 10, 0, 30, 0);  // 30 s: not yet
    trace_enter("Refresh::check");
    trace_leave();
    EXPECT_EQ(tracecore::current_tracer()->mode, 3);
    set_clock(2024, 9, 1, 10, 0, 30, 1);
    trace_enter("Refresh::check");
    trace_leave();
    EXPECT_EQ(tracecore::current_tracer()->mode, 1);
    EXPECT_EQ(tracecore::current_storage_mode(), 1);
}

TEST_F(TraceConfig, FileModesWriteTheTraceFileTheViewerReads) {
    trace_into_folder();
    apply();
    ASSERT_EQ(tracecore::current_tracer()->mode, 3);
    ASSERT_TRUE(hvtest::path_exists(file_path())) << "the file storage opens its file when it is made";
    {
        TRACE_FUNCTION("Session::first");
        set_clock(2024, 9, 1, 10, 0, 0, 5);
        trace_text("first session");
    }
    tracing_.set_dword(L"NewFileAlways", 0);
    set_clock(2024, 9, 1, 10, 1, 0, 0);
    apply();
    ASSERT_EQ(tracecore::current_tracer()->mode, 2);
    {
        TRACE_FUNCTION("Session::second");
        trace_error("second session", 5);
    }

    const trace_file_t file = read_trace_file(file_path());
    EXPECT_EQ(file.header.size(), 11u);
    EXPECT_THAT(record_lines(file, true),
                ElementsAre("t 09/01/24", "T 10:00:00.000", "> Session::first", "T 10:00:00.005", "U first session",
                            "<", "N 09-01-2024", "T 10:01:00.000", "> Session::second", "E 5 second session", "<"));
    for (const file_record_t& record : file.records)
        EXPECT_EQ(record.thread, GetCurrentThreadId());

    // Back to a new file each time: the old content is gone.
    tracing_.set_dword(L"NewFileAlways", 1);
    set_clock(2024, 9, 1, 10, 2, 0, 0);
    apply();
    {
        TRACE_FUNCTION("Session::third");
        trace_text("third session");
    }
    EXPECT_THAT(record_lines(read_trace_file(file_path())), ElementsAre("> Session::third", "U third session", "<"));
}

// Another process writes a header into the shared file under the trace lock; a storage made at a
// mode change meanwhile opens the file, but reads its size and writes its own header or session
// record only once that process has let go of the lock, so nothing lands inside the header.
TEST_F(TraceConfig, NewFileStorageWaitsForTheTraceLockBeforeItWritesToTheFile) {
    trace_into_folder();
    tracing_.set_dword(L"NewFileAlways", 0);
    const std::wstring path = file_path();
    // A lock of this test's own, so other test programs tracing at the same time are not held up.
    struct own_lock_t {
        std::wstring name = L"Global\\HvTraceTest_shared_file_" + std::to_wstring(GetCurrentProcessId());
        own_lock_t() { tracecore::current_tracer()->lock.reopen(name); }
        ~own_lock_t() { tracecore::current_tracer()->lock.reopen(tracecore::trace_lock_name()); }
    } own_lock;
    win::unique_handle lock(tracecore::open_trace_mutex(own_lock.name));
    ASSERT_TRUE(lock);
    ASSERT_EQ(WaitForSingleObject(lock.get(), 0), WAIT_OBJECT_0);
    const std::string header = "trace3\r\nCompiled: Jan  1 2024 00:00:00\r\nOS: NT4\r\nServicePack: \r\n"
                               "Machine name: OTHER\r\nTrace Ver: 3.0.2\r\nFileVersion: 1.0.0.1\r\n"
                               "No Halvorn products found\r\ninstallation: NETWORK\r\n09/01/2024 09:59:59.000\r\n.\r\n";
    const std::size_t half = header.find("Trace Ver");
    ASSERT_TRUE(hvtest::write_file(path, header.substr(0, half)));

    std::future<void> switched = std::async(std::launch::async, [this] { apply(); });
    // The switch either waits for the lock or is done at once; waiting longer changes nothing.
    switched.wait_for(std::chrono::milliseconds(500));
    {
        win::unique_hfile file(CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(file);
        DWORD written = 0;
        const std::string rest = header.substr(half);
        WriteFile(file.get(), rest.data(), static_cast<DWORD>(rest.size()), &written, nullptr);
    }
    ReleaseMutex(lock.get());
    switched.get();
    ASSERT_EQ(tracecore::current_tracer()->mode, 2);
    {
        TRACE_FUNCTION("Shared::write");
        trace_text("after the other process");
    }

    const trace_file_t file = read_trace_file(path);
    ASSERT_EQ(file.header.size(), 11u);
    EXPECT_EQ(file.header[4], "Machine name: OTHER");
    EXPECT_EQ(file.header[5], "Trace Ver: 3.0.2");
    EXPECT_EQ(file.header[10], ".");
    EXPECT_THAT(record_lines(file), ElementsAre("N 09-01-2024", "> Shared::write", "U after the other process", "<"));
    EXPECT_FALSE(file.truncated);
}

TEST_F(TraceConfig, ConfiguredFileNameIsUsedAsItStands) {
    trace_into_folder();
    const std::wstring own = folder_.path() + L"own name.log";
    tracing_.set_string(L"FileName", L"  " + own + L"  ");
    apply();
    {
        TRACE_FUNCTION("Named::write");
        trace_text("into the named file");
    }
    EXPECT_THAT(record_lines(read_trace_file(own)), ElementsAre("> Named::write", "U into the named file", "<"));
    EXPECT_FALSE(hvtest::path_exists(file_path()));
}

TEST_F(TraceConfig, ConsoleModeAllocatesAConsoleAndOffFreesIt) {
    trace_into_folder();
    tracing_.set_dword(L"TraceToFile", 0);
    apply();
    ASSERT_EQ(tracecore::current_tracer()->mode, 4);
    trace_text("to the console");
    HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(screen, INVALID_HANDLE_VALUE);
    wchar_t row[80];
    DWORD read = 0;
    ASSERT_TRUE(ReadConsoleOutputCharacterW(screen, row, 80, COORD{0, 0}, &read));
    CloseHandle(screen);
    EXPECT_NE(std::wstring(row, read).find(L"main() to the console"), std::wstring::npos);
    EXPECT_FALSE(hvtest::path_exists(file_path()));

    tracing_.clear();
    apply();
    EXPECT_EQ(tracecore::current_tracer()->mode, 1);
    screen = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(screen, INVALID_HANDLE_VALUE) << "the console storage frees the console it allocated";
    if (screen != INVALID_HANDLE_VALUE)
        CloseHandle(screen);
}

// --- the debugger output: a child process of this program, run under this test as its debugger ---

TEST(TraceConfigChild, WritesToTheDebuggerWhenOneIsAttached) {
    wchar_t key[128];
    const DWORD length = GetEnvironmentVariableW(L"HV_TEST_KEY", key, 128);
    if (length == 0 || length >= 128) {
        GTEST_SKIP() << "runs only as a child process";
    }
    ASSERT_TRUE(hklm_override_t::map_existing(std::wstring(key, length)));
    ASSERT_TRUE(tracecore::debugger_present());
    tracecore::refresh_trace_config_now();
    TRACE_FUNCTION("Child::run");
    ASSERT_EQ(tracecore::current_tracer()->mode, 5);
    trace_text("'`I0A`'to the debugger");
    trace_error("no such thing", 0);
}

// Runs the child under the debugging interface and collects its debug strings.
std::vector<std::string> debug_strings_of_child(const std::wstring& key_name, DWORD& exit_code) {
    std::vector<std::string> strings;
    SetEnvironmentVariableW(L"HV_TEST_KEY", key_name.c_str());
    SetEnvironmentVariableW(L"HV_TEST_CHILD", L"debugger");
    std::wstring command = L"\"" + get_module_file_name(nullptr) + L"\" --gtest_filter=TraceConfigChild.*";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS,
                                        nullptr, nullptr, &startup, &process);
    SetEnvironmentVariableW(L"HV_TEST_KEY", nullptr);
    SetEnvironmentVariableW(L"HV_TEST_CHILD", nullptr);
    if (!started)
        return strings;
    for (bool running = true; running;) {
        DEBUG_EVENT event{};
        if (!WaitForDebugEvent(&event, 60000))
            break;
        DWORD status = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
        case OUTPUT_DEBUG_STRING_EVENT: {
            const OUTPUT_DEBUG_STRING_INFO& info = event.u.DebugString;
            const std::size_t unit = info.fUnicode ? 2 : 1;
            std::string bytes(info.nDebugStringLength * unit, '\0');
            SIZE_T read = 0;
            ReadProcessMemory(process.hProcess, info.lpDebugStringData, &bytes[0], bytes.size(), &read);
            bytes.resize(read);
            if (info.fUnicode)
                bytes = wide_to_utf8(std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2));
            while (!bytes.empty() && bytes.back() == '\0')
                bytes.pop_back();
            strings.push_back(bytes);
            break;
        }
        case EXCEPTION_DEBUG_EVENT:
            if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT)
                status = DBG_EXCEPTION_NOT_HANDLED;
            break;
        case CREATE_PROCESS_DEBUG_EVENT:
            if (event.u.CreateProcessInfo.hFile)
                CloseHandle(event.u.CreateProcessInfo.hFile);
            break;
        case LOAD_DLL_DEBUG_EVENT:
            if (event.u.LoadDll.hFile)
                CloseHandle(event.u.LoadDll.hFile);
            break;
        case EXIT_PROCESS_DEBUG_EVENT:
            exit_code = event.u.ExitProcess.dwExitCode;
            running = false;
            break;
        default:
            break;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return strings;
}

TEST_F(TraceConfig, DebuggerModeWritesLinesWithTheirTagsToTheDebugger) {
    // The child's own private HKLM, written here through HKCU.
    const std::wstring child_key = L"child_" + std::to_wstring(GetCurrentProcessId());
    const std::wstring tracing_path = L"Software\\HvTraceTest\\" + child_key + L"\\" + test_tracing_key;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, tracing_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    const DWORD on = 1, to_file = 0;
    RegSetValueExW(key, L"TavTrace", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
    RegSetValueExW(key, L"TraceToFile", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&to_file), sizeof to_file);
    RegCloseKey(key);

    DWORD exit_code = 1;
    const std::vector<std::string> strings = debug_strings_of_child(child_key, exit_code);
    RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\HvTraceTest\\" + child_key).c_str());
    EXPECT_EQ(exit_code, 0u);
    std::vector<std::string> ours;
    for (const std::string& text : strings)
        if (text.find("Child::run()") != std::string::npos)
            ours.push_back(text.substr(text.find(' ') + 1));  // after the thread id
    ASSERT_EQ(ours.size(), 2u) << testing::PrintToString(strings);
    // The time column holds the time of the last 'T' record: hh:mm:ss.mmm.
    EXPECT_EQ(ours[0].substr(12), " Child::run() '`I0A`'to the debugger\n");
    EXPECT_EQ(ours[1].substr(12), " Child::run() *ERR* no such thing\n");
    EXPECT_EQ(ours[0][2], ':');
}

}  // namespace
}  // namespace tracetest
