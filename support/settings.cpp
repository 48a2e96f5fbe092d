#include "support/settings.h"

#include <exception>

#include <oleauto.h>

#include "support/com/bstr.h"
#include "support/folders.h"
#include "support/format_text.h"
#include "support/paths.h"
#include "support/settings_call_guard.h"
#include "support/settings_names.h"
#include "support/text.h"
#include "trace/trace.h"

namespace {

constexpr wchar_t settings_library_file[] = L"Hvtset.dll";

// A BSTR copy of the text; null when the allocation fails.
hvcom::bstr_owner allocate_bstr(std::wstring_view text) noexcept
{
    return hvcom::bstr_owner::attach(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
}

// The sign of the signed decimal number the text begins with (blanks skipped first, digits up
// to the first non-digit): 1, -1, or 0 for zero and for text without a number. A number of any
// length counts, so a large one is still above 0.
int sign_of_number(const std::wstring& text) noexcept
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || (text[i] >= L'\t' && text[i] <= L'\r')))
        ++i;
    int sign = 1;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        sign = text[i] == L'-' ? -1 : 1;
        ++i;
    }
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        if (text[i] != L'0')
            return sign;
    return 0;
}

// Only by absolute path: first the bin folder, then the plug-in's own folder. An empty or
// relative bin folder is skipped, so a library planted in the browser's current folder or
// anywhere on the search path never runs.
HMODULE load_settings_library()
{
    const std::wstring bin = get_bin_dir();
    if (is_absolute_path(bin)) {
        if (HMODULE library = LoadLibraryW((add_backslash(bin) + settings_library_file).c_str()))
            return library;
    }
    std::wstring own_folder;
    split_dir_file(get_module_file_name(this_module()), &own_folder, nullptr);
    if (is_absolute_path(own_folder))
        return LoadLibraryW((own_folder + settings_library_file).c_str());
    return nullptr;
}

class settings_binding_t : public settings_api_t {
public:
    settings_binding_t() noexcept
    {
        try {
            library = load_settings_library();
        } catch (...) {
            library = nullptr;
        }
        if (!library)
            return;
        query_function = reinterpret_cast<function_t>(reinterpret_cast<void*>(GetProcAddress(library, "api_settings_query")));
        set_function = reinterpret_cast<function_t>(reinterpret_cast<void*>(GetProcAddress(library, "api_settings_set")));
    }
};

}  // namespace

HRESULT settings_api_t::query(settings_request_t& request) const noexcept
{
    return call_settings_function(query_function, &request);
}

HRESULT settings_api_t::set(settings_request_t& request) const noexcept
{
    return call_settings_function(set_function, &request);
}

settings_api_t::~settings_api_t()
{
    query_function = nullptr;
    set_function = nullptr;
    if (library)
        FreeLibrary(library);
    library = nullptr;
}

const settings_api_t& settings_api() noexcept
{
    static const settings_binding_t binding;
    return binding;
}

HRESULT settings_query(std::wstring_view name, std::wstring& value) noexcept
{
    try {
        const hvcom::bstr_owner name_text = allocate_bstr(name);
        if (!name_text.get())
            return E_OUTOFMEMORY;
        BSTR answer = nullptr;
        settings_request_t request{};
        request.cb = sizeof(request);
        request.name = name_text.get();
        request.query_value = &answer;
        const HRESULT result = settings_api().query(request);
        const hvcom::bstr_owner answer_text = hvcom::bstr_owner::attach(answer);  // the library's, ours to free
        if (FAILED(result))
            return result;
        value.assign(answer_text.c_str(), answer_text.length());  // a null text reads as empty
        return result;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

std::wstring settings_query_or(std::wstring_view name, std::wstring_view fallback) noexcept
{
    try {
        std::wstring value;
        if (FAILED(settings_query(name, value)))
            return std::wstring(fallback);
        return value;
    } catch (...) {
        return std::wstring();
    }
}

std::wstring settings_query_str(std::wstring_view name) noexcept
{
    std::wstring value;
    if (FAILED(settings_query(name, value)))
        value.clear();
    return value;
}

HRESULT settings_set(std::wstring_view name, std::wstring_view value) noexcept
{
    HRESULT result;
    try {
        const hvcom::bstr_owner name_text = allocate_bstr(name);
        const hvcom::bstr_owner value_text = allocate_bstr(value);
        if (!name_text.get() || !value_text.get()) {
            result = E_OUTOFMEMORY;
        } else {
            settings_request_t request{};
            request.cb = sizeof(request);
            request.name = name_text.get();
            request.set_value = value_text.get();
            result = settings_api().set(request);
        }
    } catch (...) {
        result = E_UNEXPECTED;
    }
    if (FAILED(result)) {
        try {
            const std::wstring shown(name);
            if (result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))
                trace_werror(wsformat_wstr(L"INSTALLATION: cannot set '%s'", shown).c_str(), 0);
            else
                trace_werror(wsformat_wstr(L"cannot set '%s'", shown).c_str(), result);
        } catch (...) {
        }
    }
    return result;
}

HRESULT settings_query_bool(std::wstring_view name, bool& value) noexcept
{
    try {
        std::wstring text;
        const HRESULT result = settings_query(name, text);
        if (FAILED(result))
            return result;
        const int sign = sign_of_number(text);
        value = sign > 0;
        return sign == 0 ? E_INVALIDARG : result;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

bool settings_flag(std::wstring_view name, bool fallback) noexcept
{
    bool value = false;
    return SUCCEEDED(settings_query_bool(name, value)) ? value : fallback;
}

HRESULT settings_query_int(std::wstring_view name, int32_t& value) noexcept
{
    try {
        std::wstring text;
        const HRESULT result = settings_query(name, text);
        if (FAILED(result))
            return result;
        value = wtext_to_int(text);
        return result;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

bool settings_is_personalmode() noexcept
{
    static const bool personal_mode = [] {
        bool value = false;
        return SUCCEEDED(settings_query_bool(settings_names::is_personalmode, value)) && value;
    }();
    return personal_mode;
}

HRESULT settings_reset_flag(std::wstring_view name) noexcept { return settings_set(name, L"-1"); }
