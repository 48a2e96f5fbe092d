// An exception other than a parse error raised inside an element handler (here an allocation
// that fails while an attribute is copied): it must end the load without unwinding through
// expat's C frames, come out of the raising loads as it was, and be traced by the reporting
// loads as an unexpected failure. A program of its own, since it replaces operator new.
#include "manifest/loading.h"
#include "manifest/manifest.h"
#include "support/text.h"
#include "tests/manifest/traced_errors.h"
#include "tests/trace/trace_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {

// Allocations of at least this many bytes fail while it is not 0.
std::atomic<size_t> g_fail_from{0};

class failing_allocations_t {
public:
    explicit failing_allocations_t(size_t from) { g_fail_from = from; }
    ~failing_allocations_t() { g_fail_from = 0; }
    failing_allocations_t(const failing_allocations_t&) = delete;
    failing_allocations_t& operator=(const failing_allocations_t&) = delete;
};

}  // namespace

void* operator new(size_t size)
{
    const size_t from = g_fail_from;
    if (from != 0 && size >= from)
        throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// The replacement operator new above takes its memory from malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

const size_t k_big_value = 1u << 20;

// A manifest whose field carries a value far larger than any allocation the load needs
// otherwise; copying it into the record fails.
std::string manifest_with_big_value()
{
    return "<manifest><descriptor id='before'/><forms><form><fields><field displayname='" +
           std::string(k_big_value, 'v') + "'/></fields></form></forms></manifest>";
}

manifest_t filled_manifest()
{
    manifest_t m;
    m.descriptor.id = "old";
    m.forms.resize(2);
    m.path = "old path";
    return m;
}

using HandlerFault = tracetest::TracingOn;

TEST_F(HandlerFault, RaisingLoadPassesTheExceptionOn)
{
    const std::string text = manifest_with_big_value();
    manifest_t m = filled_manifest();
    {
        failing_allocations_t failing(k_big_value / 2);
        EXPECT_THROW(loadM_properlyS(L"mem", text, m), std::bad_alloc);
    }
    EXPECT_TRUE(m.descriptor.empty()) << "nothing of the failed load is kept";
    EXPECT_TRUE(m.forms.empty());

    loadM_properlyS(L"mem", text, m);
    ASSERT_EQ(m.forms.size(), 1u) << "the same text loads when memory suffices";
    EXPECT_EQ(m.forms[0].fields.at(0).displayname.size(), k_big_value);
}

TEST_F(HandlerFault, ReportingLoadsTraceAnUnexpectedFailure)
{
    wchar_t temp[MAX_PATH];
    ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
    const std::wstring path = std::wstring(temp) + L"hv_manifest_fault_" + std::to_wstring(GetCurrentProcessId()) + L".xml";
    const std::string text = manifest_with_big_value();
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(h);

    manifest_t from_text = filled_manifest();
    manifest_t from_file = filled_manifest();
    bool text_loaded = true, file_loaded = true;
    {
        failing_allocations_t failing(k_big_value / 2);
        text_loaded = load_manifest_string(text, L"mem", from_text);
        file_loaded = load_manifest_file(path, from_file);
    }
    DeleteFileW(path.c_str());
    EXPECT_FALSE(text_loaded);
    EXPECT_FALSE(file_loaded);
    EXPECT_TRUE(from_text.forms.empty() && from_text.descriptor.empty());
    EXPECT_TRUE(from_file.forms.empty() && from_file.descriptor.empty());
    EXPECT_THAT(traced_errors(), ::testing::ElementsAre("0 loadM_properlyS oo", "0 loadM_properly oo"));
}

}  // namespace
