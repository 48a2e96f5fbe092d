// A private HKEY_LOCAL_MACHINE for one test process: every HKLM access of the process (the code
// under test included) goes to a fresh key under HKCU, so tests can write the trace configuration
// without touching the prefix's machine keys or other test programs running at the same time.
#pragma once

#include <string>

#include <windows.h>

namespace tracetest {

class hklm_override_t {
public:
    // A new key "HKCU\Software\HvTraceTest\<name>" (a unique name when empty), mapped as HKLM.
    explicit hklm_override_t(const std::wstring& name = L"");
    ~hklm_override_t();  // the mapping ends and the key is deleted
    hklm_override_t(const hklm_override_t&) = delete;
    hklm_override_t& operator=(const hklm_override_t&) = delete;

    bool active() const { return active_; }
    const std::wstring& name() const { return name_; }
    // Maps an existing private key of another process's override (a child process).
    static bool map_existing(const std::wstring& name);

private:
    std::wstring name_;
    HKEY key_ = nullptr;
    bool active_ = false;
};

// A key under the (overridden) HKLM, created when missing.
class machine_key_t {
public:
    explicit machine_key_t(const wchar_t* path);
    ~machine_key_t();
    machine_key_t(const machine_key_t&) = delete;
    machine_key_t& operator=(const machine_key_t&) = delete;

    void set_dword(const wchar_t* name, DWORD value);
    void set_string(const wchar_t* name, const std::wstring& value, DWORD type = REG_SZ);
    void set_bytes(const wchar_t* name, const void* data, DWORD size, DWORD type);
    void remove(const wchar_t* name);
    bool has(const wchar_t* name) const;
    // The value as a REG_DWORD; -1 when missing or of another type.
    long long dword_or_missing(const wchar_t* name) const;
    void clear();  // every value and subkey
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

constexpr wchar_t test_tracing_key[] = L"SOFTWARE\\Halvorn\\Tracing";

}  // namespace tracetest
