// The trace lock across processes: a bounded wait, dropped records on time-out, abandoned
// locks taken over, and restricted rights for ordinary users.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>

#include <string>
#include <thread>

#include "support/paths.h"
#include "support/text.h"
#include "support/win_handles.h"
#include "tests/trace/trace_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace tracetest {
namespace {

std::wstring unique_name(const wchar_t* what) {
    static LONG counter = 0;
    return std::wstring(L"hv_trace_test_") + what + L"_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
           std::to_wstring(InterlockedIncrement(&counter));
}

// The holder process with its two events.
class lock_holder_t {
public:
    lock_holder_t(const std::wstring& lock_name, const std::wstring& mode)
        : ready_name_(unique_name(L"ready")),
          release_name_(unique_name(L"release")),
          ready_(CreateEventW(nullptr, TRUE, FALSE, ready_name_.c_str())),
          release_(CreateEventW(nullptr, TRUE, FALSE, release_name_.c_str())) {
        std::wstring folder;
        split_dir_file(get_module_file_name(nullptr), &folder, nullptr);
        std::wstring command = L"\"" + folder + L"trace_lock_holder.exe\" \"" + lock_name + L"\" " + ready_name_ +
                               L" " + release_name_ + L" " + mode;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_)) {
            CloseHandle(process_.hThread);
            process_.hThread = nullptr;
        } else {
            process_.hProcess = nullptr;
        }
    }
    ~lock_holder_t() {
        if (process_.hProcess) {
            SetEvent(release_.get());
            WaitForSingleObject(process_.hProcess, 10000);
            CloseHandle(process_.hProcess);
        }
    }
    bool started() const { return process_.hProcess != nullptr; }
    bool wait_until_holding() {
        HANDLE both[2] = {ready_.get(), process_.hProcess};
        return WaitForMultipleObjects(2, both, FALSE, 20000) == WAIT_OBJECT_0;
    }
    void release() { SetEvent(release_.get()); }
    DWORD wait_for_exit() {
        DWORD code = 1;
        if (WaitForSingleObject(process_.hProcess, 20000) == WAIT_OBJECT_0)
            GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

private:
    std::wstring ready_name_, release_name_;
    win::unique_handle ready_, release_;
    PROCESS_INFORMATION process_{};
};

class TraceLock : public TracingOn {
protected:
    void SetUp() override {
        TracingOn::SetUp();
        // A lock of this test process's own, so other test programs tracing at the same time
        // are not held up.
        lock_name_ = L"Global\\" + unique_name(L"lock");
        tracecore::current_tracer()->lock.reopen(lock_name_);
        ASSERT_NE(tracecore::current_tracer()->lock.handle(), nullptr);
        set_clock(2024, 9, 1, 10, 0, 0, 0);
    }
    void TearDown() override {
        tracecore::current_tracer()->lock.reopen(tracecore::trace_lock_name());
        TracingOn::TearDown();
    }
    std::wstring lock_name_;
};

TEST_F(TraceLock, RecordIsDroppedWhenAnotherProcessHoldsTheLockTooLong) {
    lock_holder_t holder(lock_name_, L"hold");
    ASSERT_TRUE(holder.started());
    ASSERT_TRUE(holder.wait_until_holding());
    const DWORD start = GetTickCount();
    trace_text("dropped");
    const DWORD waited = GetTickCount() - start;
    EXPECT_GE(waited, tracecore::trace_lock_wait_ms - 100);
    EXPECT_LT(waited, tracecore::trace_lock_wait_ms + 3000);
    EXPECT_THAT(recorded(), IsEmpty());

    holder.release();
    EXPECT_EQ(holder.wait_for_exit(), 0u);
    trace_text("written");
    EXPECT_THAT(recorded_lines(), ElementsAre("t 09/01/24 @main", "T 10:00:00.000 @main", "U written @main"));
}

TEST_F(TraceLock, AfterATimeOutRecordsOnlyTryTheLock) {
    lock_holder_t holder(lock_name_, L"hold");
    ASSERT_TRUE(holder.started());
    ASSERT_TRUE(holder.wait_until_holding());
    trace_text("waits and is dropped");
    // The lock is still held: the next records are dropped at once, not after another wait each.
    const DWORD start = GetTickCount();
    for (int i = 0; i < 5; ++i)
        trace_text("dropped at once");
    EXPECT_LT(GetTickCount() - start, 1000u);
    EXPECT_THAT(recorded(), IsEmpty());

    // Free again: a record takes it at once, still within the back-off time.
    holder.release();
    EXPECT_EQ(holder.wait_for_exit(), 0u);
    trace_text("written");
    EXPECT_THAT(recorded_lines(), ElementsAre("t 09/01/24 @main", "T 10:00:00.000 @main", "U written @main"));
}

TEST_F(TraceLock, WaitingResumesAfterTheBackOff) {
    tracecore::trace_lock_t lock(lock_name_, 300, 600);  // wait 300 ms, back off for 600 ms
    lock_holder_t holder(lock_name_, L"hold");
    ASSERT_TRUE(holder.started());
    ASSERT_TRUE(holder.wait_until_holding());
    auto timed_acquire = [&](tracecore::trace_lock_t::wait_result& result) {
        const DWORD start = GetTickCount();
        result = lock.acquire();
        return GetTickCount() - start;
    };
    tracecore::trace_lock_t::wait_result result;
    EXPECT_GE(timed_acquire(result), 250u);
    EXPECT_EQ(result, tracecore::trace_lock_t::wait_result::timed_out);
    EXPECT_LT(timed_acquire(result), 200u);
    EXPECT_EQ(result, tracecore::trace_lock_t::wait_result::timed_out);
    Sleep(700);
    EXPECT_GE(timed_acquire(result), 250u);
    EXPECT_EQ(result, tracecore::trace_lock_t::wait_result::timed_out);
}

TEST_F(TraceLock, SilentFunctionDoesNotWaitForTheLock) {
    lock_holder_t holder(lock_name_, L"hold");
    ASSERT_TRUE(holder.started());
    ASSERT_TRUE(holder.wait_until_holding());
    const DWORD start = GetTickCount();
    { TRACE_FUNCTION("Silent::run"); }
    EXPECT_LT(GetTickCount() - start, 1000u);
    EXPECT_THAT(recorded(), IsEmpty());
}

TEST_F(TraceLock, RecordWaitsForABriefHolder) {
    lock_holder_t holder(lock_name_, L"hold_ms 300");
    ASSERT_TRUE(holder.started());
    ASSERT_TRUE(holder.wait_until_holding());
    trace_text("waited");
    EXPECT_EQ(holder.wait_for_exit(), 0u);
    EXPECT_THAT(recorded_lines(), ElementsAre("t 09/01/24 @main", "T 10:00:00.000 @main", "U waited @main"));
}

TEST_F(TraceLock, AbandonedLockCountsAsAcquired) {
    lock_holder_t holder(lock_name_, L"abandon");
    ASSERT_TRUE(holder.started());
    ASSERT_TRUE(holder.wait_until_holding());
    EXPECT_EQ(holder.wait_for_exit(), 0u);
    const DWORD start = GetTickCount();
    trace_text("after abandon");
    trace_text("and again");
    EXPECT_LT(GetTickCount() - start, 1000u);
    EXPECT_THAT(recorded_lines(), ElementsAre("t 09/01/24 @main", "T 10:00:00.000 @main", "U after abandon @main",
                                              "U and again @main"));
    // The lock was released after each record: another process can take it at once.
    lock_holder_t next(lock_name_, L"hold_ms 0");
    ASSERT_TRUE(next.started());
    EXPECT_TRUE(next.wait_until_holding());
}

TEST_F(TraceLock, WithoutALockRecordsAreWrittenUnguarded) {
    tracecore::current_tracer()->lock.reopen(L"bad\\name\\with\\backslashes");
    ASSERT_EQ(tracecore::current_tracer()->lock.handle(), nullptr);
    trace_text("unguarded");
    EXPECT_THAT(recorded_lines(), ElementsAre("t 09/01/24 @main", "T 10:00:00.000 @main", "U unguarded @main"));
}

std::wstring sid_text(PSID sid) {
    LPWSTR text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text))
        return L"?";
    std::wstring result = text;
    LocalFree(text);
    return result;
}

TEST(TraceLockSecurity, OrdinaryUsersMayOnlyWaitAndRelease) {
    const std::wstring name = L"Global\\" + unique_name(L"security");
    win::unique_handle mutex(tracecore::open_trace_mutex(name));
    ASSERT_NE(mutex.get(), nullptr);

    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetSecurityInfo(mutex.get(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                              nullptr, &descriptor),
              static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_NE(dacl, nullptr);
    struct expected_t {
        const wchar_t* sid;
        bool full;
    };
    const expected_t expected[] = {
        {L"S-1-5-11", false},
        {L"S-1-5-18", true},
        {L"S-1-5-32-544", true},
        {L"S-1-5-32-545", false},
    };
    ASSERT_EQ(dacl->AceCount, 4u);
    for (DWORD i = 0; i < 4; ++i) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        ASSERT_TRUE(GetAce(dacl, i, reinterpret_cast<void**>(&ace)));
        EXPECT_EQ(ace->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
        EXPECT_EQ(sid_text(&ace->SidStart), expected[i].sid);
        if (expected[i].full)
            EXPECT_TRUE(ace->Mask == GENERIC_ALL || ace->Mask == MUTEX_ALL_ACCESS) << std::hex << ace->Mask;
        else
            EXPECT_EQ(ace->Mask, static_cast<DWORD>(SYNCHRONIZE | MUTEX_MODIFY_STATE));
    }
    LocalFree(descriptor);
}

TEST(TraceLockSecurity, SecondOpenFindsTheSameLock) {
    const std::wstring name = L"Global\\" + unique_name(L"same");
    win::unique_handle first(tracecore::open_trace_mutex(name));
    win::unique_handle second(tracecore::open_trace_mutex(name));
    ASSERT_NE(first.get(), nullptr);
    ASSERT_NE(second.get(), nullptr);
    ASSERT_EQ(WaitForSingleObject(first.get(), 0), WAIT_OBJECT_0);
    // Owned through the first handle: another thread cannot take it through the second.
    DWORD result = 0;
    HANDLE other = second.get();
    std::thread thread([&] { result = WaitForSingleObject(other, 0); });
    thread.join();
    EXPECT_EQ(result, static_cast<DWORD>(WAIT_TIMEOUT));
    ReleaseMutex(first.get());
}

}  // namespace
}  // namespace tracetest
