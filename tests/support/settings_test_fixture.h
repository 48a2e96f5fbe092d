// Tests of the settings access run against the stand-in Hvtset.dll, with tracing on into a
// recording storage.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/settings.h"
#include "tests/standins/hvtset/hvtset_standin.h"
#include "tests/trace/recording_storage.h"
#include "trace/tracer.h"

namespace hvtest {

template <class F>
F standin_function(const char* name)
{
    HMODULE library = settings_api().library;
    return library ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(library, name))) : nullptr;
}

inline void standin_store(const wchar_t* name, const wchar_t* value)
{
    standin_function<hvtset_standin::store_t>("standin_store")(name, value);
}

inline void standin_behave(LONG behaviour, HRESULT code = E_FAIL)
{
    standin_function<hvtset_standin::behave_t>("standin_behave")(behaviour, code);
}

inline hvtset_standin::counters_t standin_counters()
{
    hvtset_standin::counters_t counters{};
    standin_function<hvtset_standin::counters_fn_t>("standin_counters")(&counters);
    return counters;
}

// The texts of the 'E' records, "<code> <text>".
inline std::vector<std::wstring> error_lines()
{
    std::vector<std::wstring> lines;
    for (const tracetest::record_t& record : tracetest::recorded())
        if (record.type == 'E')
            lines.push_back(record.text);
    return lines;
}

inline void start_recording()
{
    tracecore::storage::set_storage_factory(&tracetest::make_recording_storage);
    tracecore::set_trace_mode(tracecore::trace_mode_off);
    tracecore::set_trace_mode(tracecore::trace_mode_file_new);
    tracetest::clear_recorded();
}

inline void stop_recording()
{
    tracecore::set_trace_mode(tracecore::trace_mode_off);
    tracecore::storage::set_storage_factory(nullptr);
}

class SettingsStandin : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(settings_api().library, nullptr) << "the stand-in Hvtset.dll was not bound";
        standin_function<hvtset_standin::reset_t>("standin_reset")();
        start_recording();
    }
    void TearDown() override
    {
        stop_recording();
        if (!settings_api().library)
            return;
        const hvtset_standin::counters_t counters = standin_counters();
        EXPECT_EQ(counters.bad_requests, 0) << "a request broke the library's calling convention";
        EXPECT_EQ(counters.live_exceptions, 0) << "a raised exception object was never destroyed";
    }
};

}  // namespace hvtest
