#include "tests/trace/recording_storage.h"

#include "support/scoped_lock.h"
#include "support/text.h"

namespace tracetest {
namespace {

class log_t {
public:
    critical_section_t lock;
    std::vector<record_t> records;
    int factory_calls = 0;
};

log_t& log() {
    static log_t instance;
    return instance;
}

SYSTEMTIME g_now{};

class recording_storage_t : public tracecore::storage::outputstorageinterface_t {
public:
    void write(char type, const std::wstring& text, const std::string& function) override {
        scoped_lock_t hold(log().lock);
        log().records.push_back({type, text, function, GetCurrentThreadId()});
    }
};

}  // namespace

std::vector<record_t> recorded() {
    scoped_lock_t hold(log().lock);
    return log().records;
}

void clear_recorded() {
    scoped_lock_t hold(log().lock);
    log().records.clear();
}

std::vector<std::string> recorded_lines() {
    std::vector<std::string> lines;
    for (const record_t& record : recorded())
        lines.push_back(std::string(1, record.type) + (record.text.empty() ? "" : " ") + wide_to_utf8(record.text) +
                        " @" + record.function);
    return lines;
}

int traced_count(char type, const std::wstring& fragment) {
    int count = 0;
    for (const record_t& record : recorded())
        if (record.type == type && record.text.find(fragment) != std::wstring::npos)
            ++count;
    return count;
}

bool traced(char type, const std::wstring& fragment) {
    return traced_count(type, fragment) > 0;
}

std::unique_ptr<tracecore::storage::outputstorageinterface_t> make_recording_storage(int32_t mode) {
    {
        scoped_lock_t hold(log().lock);
        ++log().factory_calls;
    }
    if (!tracecore::trace_mode_is_on(mode))
        return nullptr;
    return std::make_unique<recording_storage_t>();
}

int factory_calls() {
    scoped_lock_t hold(log().lock);
    return log().factory_calls;
}

void set_clock(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second, WORD milliseconds) {
    g_now = SYSTEMTIME{};
    g_now.wYear = year;
    g_now.wMonth = month;
    g_now.wDay = day;
    g_now.wHour = hour;
    g_now.wMinute = minute;
    g_now.wSecond = second;
    g_now.wMilliseconds = milliseconds;
}

namespace {

void WINAPI test_local_time(LPSYSTEMTIME time) { *time = g_now; }

// Milliseconds of the set time, as a tick count would count them.
DWORD WINAPI test_tick_count() {
    FILETIME file_time;
    if (!SystemTimeToFileTime(&g_now, &file_time))
        return 0;
    ULARGE_INTEGER value;
    value.LowPart = file_time.dwLowDateTime;
    value.HighPart = file_time.dwHighDateTime;
    return static_cast<DWORD>(value.QuadPart / 10000u);
}

}  // namespace

const tracecore::clock_source_t test_clock = {&test_local_time, &test_tick_count};

}  // namespace tracetest
