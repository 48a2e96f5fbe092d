// Helpers of the settings and folders tests: the registry key the bin folder is read from and
// child test processes for the values made once per process.
#pragma once

#include <map>
#include <optional>
#include <string>

#include <windows.h>

#include "tests/support/test_files.h"

namespace hvtest {

// HKLM "SOFTWARE\Halvorn\Applications", as the test found it; restored on destruction.
class applications_key_t {
public:
    applications_key_t();
    ~applications_key_t();
    applications_key_t(const applications_key_t&) = delete;
    applications_key_t& operator=(const applications_key_t&) = delete;

    void set_bin_dir(const std::wstring& text, DWORD type = REG_SZ);
    // Raw bytes, for values that break the rules (no terminator, too long).
    void set_bin_dir_bytes(const void* data, DWORD size, DWORD type);
    void remove_bin_dir();
    // False when the key holds other values or subkeys, which the test must not destroy.
    bool remove_key();

private:
    bool key_existed_ = false;
    bool value_existed_ = false;
    DWORD type_ = 0;
    std::string data_;
};

std::wstring exe_path();
std::wstring exe_folder();  // with a backslash
std::wstring standin_library();  // the built stand-in Hvtset.dll
bool same_path(const std::wstring& a, const std::wstring& b);

// The scenario a child process runs ("" in the parent). Children are started with
// HV_TEST_CHILD=<scenario> and a gtest filter.
std::wstring child_scenario();
bool in_child();

// Runs exe with a gtest filter, environment changes (nullopt removes a variable) and a current
// folder; the child's exit code, or -1 when it could not start or did not end within a minute.
int run_child(const std::wstring& exe, const std::wstring& scenario, const std::wstring& filter,
              const std::map<std::wstring, std::optional<std::wstring>>& environment,
              const std::wstring& current_folder);

}  // namespace hvtest
