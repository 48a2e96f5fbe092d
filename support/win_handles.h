// Owners of Win32 handles: each kind knows its own invalid value and its own release call.
// Taking the address (put) releases what the owner held first, so an out parameter never leaks.
// Releasing keeps the thread's last error, so a caller can still read why a call failed.
#pragma once

#include <windows.h>

namespace win {

template <typename Handle, typename Traits>
class unique_owner {
public:
    unique_owner() noexcept = default;
    explicit unique_owner(Handle handle) noexcept : handle_(handle) {}
    ~unique_owner() { reset(); }
    unique_owner(const unique_owner&) = delete;
    unique_owner& operator=(const unique_owner&) = delete;
    unique_owner(unique_owner&& other) noexcept : handle_(other.release()) {}
    unique_owner& operator=(unique_owner&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }

    Handle get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != Traits::invalid(); }

    Handle* put() noexcept
    {
        reset();
        return &handle_;
    }
    Handle release() noexcept
    {
        Handle handle = handle_;
        handle_ = Traits::invalid();
        return handle;
    }
    void reset(Handle handle = Traits::invalid()) noexcept
    {
        if (handle_ != Traits::invalid()) {
            const DWORD last_error = GetLastError();
            Traits::close(handle_);
            SetLastError(last_error);
        }
        handle_ = handle;
    }

private:
    Handle handle_ = Traits::invalid();
};

struct handle_traits {
    static HANDLE invalid() noexcept { return nullptr; }
    static void close(HANDLE handle) noexcept { CloseHandle(handle); }
};
struct file_handle_traits {
    static HANDLE invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(HANDLE handle) noexcept { CloseHandle(handle); }
};
struct find_handle_traits {
    static HANDLE invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(HANDLE handle) noexcept { FindClose(handle); }
};
struct hkey_traits {
    static HKEY invalid() noexcept { return nullptr; }
    static void close(HKEY key) noexcept { RegCloseKey(key); }
};
struct hmodule_traits {
    static HMODULE invalid() noexcept { return nullptr; }
    static void close(HMODULE module) noexcept { FreeLibrary(module); }
};

// Kernel objects whose failure value is null (mutexes, events, mappings, tokens).
using unique_handle = unique_owner<HANDLE, handle_traits>;
// CreateFileW handles, whose failure value is INVALID_HANDLE_VALUE.
using unique_hfile = unique_owner<HANDLE, file_handle_traits>;
// FindFirstFileW searches, ended with FindClose.
using unique_hfind = unique_owner<HANDLE, find_handle_traits>;
using unique_hkey = unique_owner<HKEY, hkey_traits>;
using unique_hmodule = unique_owner<HMODULE, hmodule_traits>;

}  // namespace win
