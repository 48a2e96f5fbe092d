#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/format_trace.h"
#include "tests/trace/recording_storage.h"
#include "trace/trace.h"
#include "trace/tracer.h"

namespace {

// The 'U' lines that reached the storage.
std::vector<std::wstring> user_lines()
{
    std::vector<std::wstring> lines;
    for (const tracetest::record_t& record : tracetest::recorded())
        if (record.type == 'U')
            lines.push_back(record.text);
    return lines;
}

class FormatTrace : public ::testing::Test {
protected:
    void SetUp() override
    {
        tracecore::storage::set_storage_factory(&tracetest::make_recording_storage);
        tracecore::set_trace_mode(tracecore::trace_mode_off);
        tracecore::set_trace_mode(tracecore::trace_mode_file_new);
        tracetest::clear_recorded();
    }
    void TearDown() override
    {
        tracecore::set_trace_mode(tracecore::trace_mode_off);
        tracecore::storage::set_storage_factory(nullptr);
    }
};

TEST_F(FormatTrace, WritesUserLines)
{
    trace_rect(1, -2, 300, 40);
    trace_finger_animation(L"ready", 87);
    tracef_wstr(L"file %s", L"c:\\a.xml");
    EXPECT_EQ(user_lines(), (std::vector<std::wstring>{
                                L"rect x=1, y=-2, w=300, h=40",
                                L"'`I03`'finger animation: sensorstate: ready, scanquality = 87",
                                L"file c:\\a.xml",
                            }));
}

TEST_F(FormatTrace, FlaggedLinesFollowTheCallersSwitch)
{
    bool on = true, off = false;
    tracef_if_wstr(&on, L"on %s", L"x");
    tracef_if_wstr(&off, L"off %s", L"x");
    tracef_if_wstr(nullptr, L"null %s", L"x");
    tracef_if_int(&on, L"int %d", 5);
    tracef_if_int(&off, L"int %d", 6);
    tracef_if_int_wstr(&on, L"bactive_ = %d, halignwindow = %ls", true, L"w");
    tracef_if_int_wstr(&off, L"%d %s", false, L"w");
    EXPECT_EQ(user_lines(), (std::vector<std::wstring>{L"on x", L"int 5", L"bactive_ = 1, halignwindow = w"}));
}

TEST_F(FormatTrace, NothingWhileTracingIsOff)
{
    tracecore::set_trace_mode(tracecore::trace_mode_off);
    bool on = true;
    trace_rect(1, 2, 3, 4);
    tracef_if_int(&on, L"%d", 1);
    EXPECT_TRUE(user_lines().empty());
}

}  // namespace
