// Tracing switched on into a recording storage, with the test clock, for one test.
#pragma once

#include <gtest/gtest.h>

#include "tests/trace/recording_storage.h"
#include "trace/trace.h"
#include "trace/trace_category.h"
#include "trace/tracer.h"

namespace tracetest {

class TracingOn : public ::testing::Test {
protected:
    void SetUp() override {
        tracecore::set_clock_source(&test_clock);
        // No optional trace groups; a test may switch some by writing the mask word.
        tracecore::set_trace_mask_loaded(0);
        tracecore::storage::set_storage_factory(&make_recording_storage);
        tracecore::set_trace_mode(tracecore::trace_mode_off);
        tracecore::set_trace_mode(tracecore::trace_mode_file_new);
        // A first record on a day no test uses, so every test starts with a 't' record and
        // the base frame is printed.
        set_clock(1999, 1, 1, 0, 0, 0, 0);
        trace_text("warm-up");
        clear_recorded();
    }
    void TearDown() override {
        tracecore::set_trace_mode(tracecore::trace_mode_off);
        tracecore::storage::set_storage_factory(nullptr);
        tracecore::set_clock_source(nullptr);
        tracecore::set_trace_mask_loaded(0);
    }
};

}  // namespace tracetest
