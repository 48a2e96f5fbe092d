// The base frame "main" of threads without frames. Its own program: the base frame is
// printed once per process, at the first record of a thread without frames.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "tests/trace/recording_storage.h"
#include "trace/trace.h"
#include "trace/trace_category.h"
#include "trace/tracer.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace tracetest {
namespace {

TEST(BaseFrame, FirstFramelessThreadWritesMainOnceForTheProcess) {
    tracecore::set_clock_source(&test_clock);
    tracecore::storage::set_storage_factory(&make_recording_storage);
    tracecore::set_trace_mode(tracecore::trace_mode_file_append);
    set_clock(2024, 2, 29, 7, 0, 0, 0);

    // Leaving without frames before "main" was printed writes nothing.
    trace_leave();
    EXPECT_THAT(recorded(), IsEmpty());

    std::thread first([] { trace_text("first thread"); });
    first.join();
    set_clock(2024, 2, 29, 7, 0, 0, 1);
    trace_text("main thread");
    std::thread second([] { trace_text("second thread"); });
    second.join();
    // Once "main" was printed, leaving without frames writes '<'.
    trace_leave();

    // The first record of the process has a date and a time; "main" carries the time at which
    // the tracer was made (the real clock), so its 'T' is not compared.
    const std::vector<std::string> lines = recorded_lines();
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0].substr(0, 2), "t ");
    EXPECT_EQ(lines[1].substr(0, 2), "T ");
    EXPECT_THAT(std::vector<std::string>(lines.begin() + 2, lines.end()),
                ElementsAre("> main @main", "t 02/29/24 @main", "T 07:00:00.000 @main", "U first thread @main",
                            "T 07:00:00.001 @main", "U main thread @main", "U second thread @main", "< @main"));

    tracecore::set_trace_mode(tracecore::trace_mode_off);
    tracecore::storage::set_storage_factory(nullptr);
    tracecore::set_clock_source(nullptr);
}

}  // namespace
}  // namespace tracetest
