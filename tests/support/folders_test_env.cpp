#include "tests/support/folders_test_env.h"

#include <windows.h>

namespace hvtest {

scoped_env_t::scoped_env_t(const wchar_t* name, const wchar_t* value) : name_(name)
{
    const DWORD length = GetEnvironmentVariableW(name, old_, 1024);
    had_value_ = length > 0 && length < 1024;
    SetEnvironmentVariableW(name, value);
}

scoped_env_t::~scoped_env_t() { SetEnvironmentVariableW(name_, had_value_ ? old_ : nullptr); }

}  // namespace hvtest
