// The environment of the folders tests: APPDATA, LOCALAPPDATA and the bin folder are set before
// the first test, because the symbolic test and the bin folder are made once per process.
#pragma once

namespace hvtest {

constexpr const wchar_t test_appdata[] = L"C:\\Users\\Tester\\AppData\\Roaming";
constexpr const wchar_t test_local_appdata[] = L"C:\\Users\\Tester\\AppData\\Local";
constexpr const wchar_t test_bin_dir[] = L"C:\\Program Files\\Halvorn\\Bin";  // as written in the registry

// Sets or removes (null) a variable of this process; restores the old value on destruction.
class scoped_env_t {
public:
    scoped_env_t(const wchar_t* name, const wchar_t* value);
    ~scoped_env_t();
    scoped_env_t(const scoped_env_t&) = delete;
    scoped_env_t& operator=(const scoped_env_t&) = delete;

private:
    const wchar_t* name_;
    bool had_value_ = false;
    wchar_t old_[1024] = {};
};

}  // namespace hvtest
