#include "module/language_file.h"

#include <algorithm>

bool needs_own_resource_module(const OSVERSIONINFOW& version) noexcept
{
    return version.dwPlatformId != VER_PLATFORM_WIN32_NT || version.dwMajorVersion < 6;
}

std::vector<std::wstring> language_file_candidates(const std::wstring& module_path,
                                                   const std::vector<std::wstring>& language_names)
{
    std::vector<std::wstring> candidates;
    std::size_t slash = module_path.find_last_of(L"\\/");
    std::wstring folder = slash == std::wstring::npos ? std::wstring() : module_path.substr(0, slash + 1);
    std::wstring file = slash == std::wstring::npos ? module_path : module_path.substr(slash + 1);
    if (file.empty())
        return candidates;
    for (const std::wstring& name : language_names) {
        if (!name.empty())
            candidates.push_back(folder + name + L"\\" + file + L".mui");
    }
    return candidates;
}

namespace {
std::wstring locale_text(LANGID language, LCTYPE what)
{
    wchar_t buffer[16] = {};
    int length = GetLocaleInfoW(MAKELCID(language, SORT_DEFAULT), what, buffer, 16);
    return length > 1 ? std::wstring(buffer, length - 1) : std::wstring();
}

void add_language(std::vector<std::wstring>& names, LANGID language)
{
    std::wstring primary = locale_text(language, LOCALE_SISO639LANGNAME);
    if (primary.empty())
        return;
    std::wstring country = locale_text(language, LOCALE_SISO3166CTRYNAME);
    for (const std::wstring& name : { country.empty() ? primary : primary + L"-" + country, primary }) {
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
}
} // namespace

std::vector<std::wstring> ui_language_names()
{
    std::vector<std::wstring> names;
    add_language(names, GetUserDefaultUILanguage());
    add_language(names, GetSystemDefaultUILanguage());
    return names;
}

HMODULE load_language_file(const std::wstring& module_path, const std::vector<std::wstring>& language_names) noexcept
{
    try {
        for (const std::wstring& candidate : language_file_candidates(module_path, language_names)) {
            HMODULE resources = LoadLibraryExW(candidate.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
            if (resources)
                return resources;
        }
    } catch (...) {
    }
    return nullptr;
}
