// The line the plug-in writes when a process loads it, colour tag included.
#include "module/process_attach.h"
#include "tests/trace/trace_fixture.h"

#include <gtest/gtest.h>

#include <string>

using ProcessAttachTrace = tracetest::TracingOn;

TEST_F(ProcessAttachTrace, NamesTheProcessBehindTheColourTag)
{
    trace_process_attached();
    const auto records = tracetest::recorded();
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ('U', records[0].type);
    EXPECT_EQ(L"'`I09`'Attached to PID: " + std::to_wstring(GetCurrentProcessId()), records[0].text);
}
