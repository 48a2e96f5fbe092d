#include "tests/trace/registry_override.h"

#include <vector>

namespace tracetest {
namespace {

const wchar_t root[] = L"Software\\HvTraceTest\\";

std::wstring unique_name() {
    static LONG counter = 0;
    return std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(InterlockedIncrement(&counter));
}

}  // namespace

hklm_override_t::hklm_override_t(const std::wstring& name) : name_(name.empty() ? unique_name() : name) {
    if (RegCreateKeyExW(HKEY_CURRENT_USER, (root + name_).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                        nullptr) != ERROR_SUCCESS) {
        key_ = nullptr;
        return;
    }
    active_ = RegOverridePredefKey(HKEY_LOCAL_MACHINE, key_) == ERROR_SUCCESS;
}

hklm_override_t::~hklm_override_t() {
    if (active_)
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    if (key_) {
        RegCloseKey(key_);
        RegDeleteTreeW(HKEY_CURRENT_USER, (root + name_).c_str());
    }
}

bool hklm_override_t::map_existing(const std::wstring& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, (root + name).c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return false;
    const bool mapped = RegOverridePredefKey(HKEY_LOCAL_MACHINE, key) == ERROR_SUCCESS;
    RegCloseKey(key);
    return mapped;
}

machine_key_t::machine_key_t(const wchar_t* path) {
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr) !=
        ERROR_SUCCESS)
        key_ = nullptr;
}

machine_key_t::~machine_key_t() {
    if (key_)
        RegCloseKey(key_);
}

void machine_key_t::set_dword(const wchar_t* name, DWORD value) {
    RegSetValueExW(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

void machine_key_t::set_string(const wchar_t* name, const std::wstring& value, DWORD type) {
    RegSetValueExW(key_, name, 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

void machine_key_t::set_bytes(const wchar_t* name, const void* data, DWORD size, DWORD type) {
    RegSetValueExW(key_, name, 0, type, static_cast<const BYTE*>(data), size);
}

void machine_key_t::remove(const wchar_t* name) { RegDeleteValueW(key_, name); }

bool machine_key_t::has(const wchar_t* name) const {
    return RegQueryValueExW(key_, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

long long machine_key_t::dword_or_missing(const wchar_t* name) const {
    DWORD type = 0, value = 0, size = sizeof value;
    if (RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
        return -1;
    return value;
}

void machine_key_t::clear() {
    RegDeleteTreeW(key_, nullptr);
}

}  // namespace tracetest
