// Date and time records ahead of the records they date.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/trace/trace_fixture.h"

using ::testing::ElementsAre;

namespace tracetest {
namespace {

using TimeRecords = TracingOn;

TEST_F(TimeRecords, SameMillisecondGetsNoTimeRecordAndANewOneGetsOne) {
    set_clock(2024, 5, 2, 14, 30, 15, 7);
    trace_text("a");
    trace_text("b");
    set_clock(2024, 5, 2, 14, 30, 15, 8);
    trace_text("c");
    EXPECT_THAT(recorded_lines(), ElementsAre("t 05/02/24 @main", "T 14:30:15.007 @main", "U a @main", "U b @main",
                                              "T 14:30:15.008 @main", "U c @main"));
}

TEST_F(TimeRecords, FirstRecordAfterMidnightGetsDateAndTime) {
    set_clock(2024, 12, 31, 23, 59, 59, 999);
    trace_text("old year");
    set_clock(2025, 1, 1, 0, 0, 0, 0);
    trace_text("new year");
    EXPECT_THAT(recorded_lines(), ElementsAre("t 12/31/24 @main", "T 23:59:59.999 @main", "U old year @main",
                                              "t 01/01/25 @main", "T 00:00:00.000 @main", "U new year @main"));
}

TEST_F(TimeRecords, EachDateFieldCountsAndTheTimeRecordFollowsADateChange) {
    struct step_t {
        WORD year, month, day;
        const char* date;
    };
    // Same time of day each step: a new date alone still brings a 'T' record.
    const step_t steps[] = {
        {2024, 6, 1, "t 06/01/24 @main"},
        {2024, 7, 1, "t 07/01/24 @main"},   // month
        {2025, 7, 1, "t 07/01/25 @main"},   // year
        {2025, 7, 2, "t 07/02/25 @main"},   // day
        {2100, 7, 2, "t 07/02/00 @main"},   // year modulo 100
    };
    for (const step_t& step : steps) {
        clear_recorded();
        set_clock(step.year, step.month, step.day, 8, 9, 10, 11);
        trace_text("x");
        EXPECT_THAT(recorded_lines(), ElementsAre(step.date, "T 08:09:10.011 @main", "U x @main")) << step.date;
    }
}

TEST_F(TimeRecords, EachTimeFieldCounts) {
    set_clock(2024, 6, 3, 1, 1, 1, 1);
    trace_text("start");
    const SYSTEMTIME changes[] = {
        {2024, 6, 0, 3, 2, 1, 1, 1},  // hour
        {2024, 6, 0, 3, 2, 2, 1, 1},  // minute
        {2024, 6, 0, 3, 2, 2, 2, 1},  // second
        {2024, 6, 0, 3, 2, 2, 2, 2},  // millisecond
    };
    for (const SYSTEMTIME& time : changes) {
        clear_recorded();
        set_clock(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond, time.wMilliseconds);
        trace_text("x");
        ASSERT_EQ(recorded_lines().size(), 2u);
        EXPECT_EQ(recorded_lines()[0][0], 'T');
    }
}

}  // namespace
}  // namespace tracetest
