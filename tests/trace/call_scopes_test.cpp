// The call-scope tracker: lazy '>' records with their own entry time, '<' only for printed frames.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "tests/trace/trace_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace tracetest {
namespace {

using CallScopes = TracingOn;

void silent_function() { TRACE_FUNCTION("Silent::run"); }

TEST_F(CallScopes, FunctionThatWritesNothingLeavesNoRecord) {
    set_clock(2024, 3, 7, 10, 0, 0, 0);
    silent_function();
    { TRACE_FUNCTION("Outer::silent"); silent_function(); }
    EXPECT_THAT(recorded_lines(), IsEmpty());
}

TEST_F(CallScopes, NestedScopesWriteEntriesWithTheirOwnTimesBeforeTheFirstLine) {
    set_clock(2024, 3, 7, 10, 0, 0, 100);
    {
        TRACE_FUNCTION("Outer::run");
        set_clock(2024, 3, 7, 10, 0, 0, 200);
        TRACE_FUNCTION("Middle::run");
        set_clock(2024, 3, 7, 10, 0, 0, 300);
        {
            TRACE_FUNCTION("Inner::run");
            set_clock(2024, 3, 7, 10, 0, 1, 0);
            trace_text("only line");
        }
    }
    EXPECT_THAT(recorded_lines(), ElementsAre("t 03/07/24 @Outer::run", "T 10:00:00.100 @Outer::run",
                                              "> Outer::run @Outer::run", "T 10:00:00.200 @Middle::run",
                                              "> Middle::run @Middle::run", "T 10:00:00.300 @Inner::run",
                                              "> Inner::run @Inner::run", "T 10:00:01.000 @Inner::run",
                                              "U only line @Inner::run", "< @Inner::run", "< @Middle::run",
                                              "< @Outer::run"));
}

TEST_F(CallScopes, SilentCalleeOfATracedFunctionStaysInvisible) {
    set_clock(2024, 3, 8, 9, 0, 0, 0);
    {
        TRACE_FUNCTION("Outer::run");
        trace_text("before");
        silent_function();
        trace_text("after");
    }
    EXPECT_THAT(recorded_lines(), ElementsAre("t 03/08/24 @Outer::run", "T 09:00:00.000 @Outer::run",
                                              "> Outer::run @Outer::run", "U before @Outer::run",
                                              "U after @Outer::run", "< @Outer::run"));
}

TEST_F(CallScopes, OnlyFramesNotYetPrintedAreWrittenBeforeALaterLine) {
    set_clock(2024, 3, 9, 9, 0, 0, 0);
    {
        TRACE_FUNCTION("Outer::run");
        trace_text("first");
        {
            TRACE_FUNCTION("Inner::run");
            trace_text("second");
        }
        trace_text("third");
    }
    EXPECT_THAT(recorded_lines(),
                ElementsAre("t 03/09/24 @Outer::run", "T 09:00:00.000 @Outer::run", "> Outer::run @Outer::run",
                            "U first @Outer::run", "> Inner::run @Inner::run", "U second @Inner::run",
                            "< @Inner::run", "U third @Outer::run", "< @Outer::run"));
}

void throwing_function() {
    TRACE_FUNCTION("Thrower::run");
    trace_text("about to throw");
    throw std::runtime_error("failed");
}

TEST_F(CallScopes, AnExceptionLeavesTheScope) {
    set_clock(2024, 3, 10, 9, 0, 0, 0);
    {
        TRACE_FUNCTION("Catcher::run");
        try {
            throwing_function();
        } catch (const std::exception&) {
            trace_text("caught");
        }
    }
    EXPECT_THAT(recorded_lines(),
                ElementsAre("t 03/10/24 @Catcher::run", "T 09:00:00.000 @Catcher::run",
                            "> Catcher::run @Catcher::run", "> Thrower::run @Thrower::run",
                            "U about to throw @Thrower::run", "< @Thrower::run", "U caught @Catcher::run",
                            "< @Catcher::run"));
}

TEST_F(CallScopes, NullNameIsAnEmptyName) {
    set_clock(2024, 3, 11, 9, 0, 0, 0);
    trace_enter(nullptr);
    trace_text("x");
    trace_leave();
    EXPECT_THAT(recorded_lines(),
                ElementsAre("t 03/11/24 @", "T 09:00:00.000 @", "> @", "U x @", "< @"));
}

TEST_F(CallScopes, FramesEnteredWhileTracingIsOffAreWrittenOnceItIsOn) {
    tracecore::set_trace_mode(tracecore::trace_mode_off);
    set_clock(2024, 3, 12, 8, 0, 0, 0);
    {
        TRACE_FUNCTION("Early::run");
        trace_text("not written: tracing is off");
        tracecore::set_trace_mode(tracecore::trace_mode_file_new);
        set_clock(2024, 3, 12, 8, 0, 5, 0);
        trace_text("written");
    }
    EXPECT_THAT(recorded_lines(),
                ElementsAre("t 03/12/24 @Early::run", "T 08:00:00.000 @Early::run", "> Early::run @Early::run",
                            "T 08:00:05.000 @Early::run", "U written @Early::run", "< @Early::run"));
}

TEST_F(CallScopes, ThreadsKeepTheirOwnScopesAndLeaveNoEntryBehind) {
    set_clock(2024, 3, 13, 12, 0, 0, 0);
    tracecore::tracer_t* tracer = tracecore::current_tracer();
    ASSERT_NE(tracer, nullptr);
    const std::size_t threads_before = tracer->callstack.thread_count();
    {
        TRACE_FUNCTION("Main::run");
        std::thread worker([] {
            TRACE_FUNCTION("Worker::run");
            trace_text("from worker");
        });
        worker.join();
        std::thread frameless([] { trace_text("no frames"); });
        frameless.join();
        trace_text("from main");
    }
    // The worker's '>' and '<' name the worker's function; a thread without frames writes as "main".
    EXPECT_THAT(recorded_lines(),
                ElementsAre("t 03/13/24 @Worker::run", "T 12:00:00.000 @Worker::run",
                            "> Worker::run @Worker::run", "U from worker @Worker::run", "< @Worker::run",
                            "U no frames @main", "> Main::run @Main::run", "U from main @Main::run",
                            "< @Main::run"));
    EXPECT_EQ(tracer->callstack.thread_count(), threads_before);
}

TEST_F(CallScopes, PendingEntryShowsItsEarlierTimeAfterAnotherThreadWrote) {
    set_clock(2024, 3, 14, 12, 0, 0, 500);
    HANDLE entered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE go_on = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread worker([&] {
        TRACE_FUNCTION("Worker::run");
        SetEvent(entered);
        WaitForSingleObject(go_on, 10000);
        trace_text("worker line");
    });
    WaitForSingleObject(entered, 10000);
    set_clock(2024, 3, 14, 12, 0, 1, 0);
    trace_text("main line");
    set_clock(2024, 3, 14, 12, 0, 2, 0);
    SetEvent(go_on);
    worker.join();
    CloseHandle(entered);
    CloseHandle(go_on);
    EXPECT_THAT(recorded_lines(),
                ElementsAre("t 03/14/24 @main", "T 12:00:01.000 @main", "U main line @main",
                            "T 12:00:00.500 @Worker::run", "> Worker::run @Worker::run",
                            "T 12:00:02.000 @Worker::run", "U worker line @Worker::run", "< @Worker::run"));
}

TEST_F(CallScopes, StorageIsMadeAtTheFirstRecordAndRetriedWhenTheFactoryGivesNone) {
    set_clock(2024, 3, 15, 12, 0, 0, 0);
    // A mode the factory makes nothing for: records are dropped, and each one tries again.
    tracecore::storage::set_storage_factory(
        [](int32_t) -> std::unique_ptr<tracecore::storage::outputstorageinterface_t> { return nullptr; });
    tracecore::set_trace_mode(tracecore::trace_mode_off);
    tracecore::set_trace_mode(tracecore::trace_mode_file_append);
    trace_text("dropped");
    tracecore::storage::set_storage_factory(&make_recording_storage);
    const int calls_before = factory_calls();
    trace_text("written");
    trace_text("written too");
    EXPECT_EQ(factory_calls(), calls_before + 1);
    EXPECT_THAT(recorded_lines(), ElementsAre("t 03/15/24 @main", "T 12:00:00.000 @main", "U written @main",
                                              "U written too @main"));
}

}  // namespace
}  // namespace tracetest
