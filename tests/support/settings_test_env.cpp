#include "tests/support/settings_test_env.h"

#include <algorithm>
#include <cwctype>
#include <vector>

namespace hvtest {
namespace {

constexpr wchar_t applications_key[] = L"SOFTWARE\\Halvorn\\Applications";

class key_t {
public:
    ~key_t()
    {
        if (key)
            RegCloseKey(key);
    }
    HKEY key = nullptr;
};

std::wstring upper(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

}  // namespace

applications_key_t::applications_key_t()
{
    key_t key;
    key_existed_ = RegOpenKeyExW(HKEY_LOCAL_MACHINE, applications_key, 0, KEY_READ, &key.key) == ERROR_SUCCESS;
    if (!key_existed_)
        return;
    DWORD size = 0;
    if (RegQueryValueExW(key.key, L"BinDir", nullptr, &type_, nullptr, &size) == ERROR_SUCCESS) {
        data_.resize(size);
        value_existed_ = RegQueryValueExW(key.key, L"BinDir", nullptr, &type_,
                                          reinterpret_cast<BYTE*>(&data_[0]), &size) == ERROR_SUCCESS;
        data_.resize(size);
    }
}

applications_key_t::~applications_key_t()
{
    if (!key_existed_) {
        remove_bin_dir();
        remove_key();
        return;
    }
    if (value_existed_)
        set_bin_dir_bytes(data_.data(), static_cast<DWORD>(data_.size()), type_);
    else
        remove_bin_dir();
}

void applications_key_t::set_bin_dir(const std::wstring& text, DWORD type)
{
    set_bin_dir_bytes(text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)), type);
}

void applications_key_t::set_bin_dir_bytes(const void* data, DWORD size, DWORD type)
{
    key_t key;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, applications_key, 0, nullptr, 0, KEY_WRITE, nullptr, &key.key,
                        nullptr) == ERROR_SUCCESS)
        RegSetValueExW(key.key, L"BinDir", 0, type, static_cast<const BYTE*>(data), size);
}

void applications_key_t::remove_bin_dir()
{
    key_t key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, applications_key, 0, KEY_WRITE, &key.key) == ERROR_SUCCESS)
        RegDeleteValueW(key.key, L"BinDir");
}

bool applications_key_t::remove_key()
{
    {
        key_t key;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, applications_key, 0, KEY_READ, &key.key) != ERROR_SUCCESS)
            return true;
        DWORD subkeys = 0, values = 0;
        if (RegQueryInfoKeyW(key.key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                             nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return false;
        const DWORD ours = RegQueryValueExW(key.key, L"BinDir", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
        if (subkeys != 0 || values != ours)
            return false;
    }
    remove_bin_dir();
    return RegDeleteKeyW(HKEY_LOCAL_MACHINE, applications_key) == ERROR_SUCCESS;
}

std::wstring exe_path()
{
    wchar_t buffer[1024];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, 1024);
    return std::wstring(buffer, length);
}

std::wstring exe_folder()
{
    const std::wstring path = exe_path();
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

std::wstring standin_library() { return exe_folder() + L"standins\\hvtset\\Hvtset.dll"; }

bool same_path(const std::wstring& a, const std::wstring& b) { return upper(a) == upper(b); }

std::wstring child_scenario()
{
    wchar_t buffer[128];
    const DWORD length = GetEnvironmentVariableW(L"HV_TEST_CHILD", buffer, 128);
    return length > 0 && length < 128 ? std::wstring(buffer, length) : std::wstring();
}

bool in_child() { return !child_scenario().empty(); }

int run_child(const std::wstring& exe, const std::wstring& scenario, const std::wstring& filter,
              const std::map<std::wstring, std::optional<std::wstring>>& environment,
              const std::wstring& current_folder)
{
    // The parent's environment with the changes, sorted by name as CreateProcessW expects.
    std::map<std::wstring, std::pair<std::wstring, std::wstring>> variables;
    if (wchar_t* block = GetEnvironmentStringsW()) {
        for (const wchar_t* entry = block; *entry; entry += wcslen(entry) + 1) {
            const std::wstring text = entry;
            const std::size_t equals = text.find(L'=', 1);
            if (equals != std::wstring::npos)
                variables[upper(text.substr(0, equals))] = {text.substr(0, equals), text.substr(equals + 1)};
        }
        FreeEnvironmentStringsW(block);
    }
    std::map<std::wstring, std::optional<std::wstring>> changes = environment;
    changes[L"HV_TEST_CHILD"] = scenario;
    for (const auto& change : changes) {
        if (change.second)
            variables[upper(change.first)] = {change.first, *change.second};
        else
            variables.erase(upper(change.first));
    }
    std::vector<wchar_t> block;
    for (const auto& variable : variables) {
        const std::wstring entry = variable.second.first + L"=" + variable.second.second;
        block.insert(block.end(), entry.begin(), entry.end());
        block.push_back(0);
    }
    block.push_back(0);

    std::wstring command = L"\"" + exe + L"\" --gtest_filter=" + filter;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(exe.c_str(), &command[0], nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT, block.data(),
                        current_folder.empty() ? nullptr : current_folder.c_str(), &startup, &process))
        return -1;
    CloseHandle(process.hThread);
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

}  // namespace hvtest
