// The settings library of the fuzzing build: answers that a fuzz target sets by name
// (native_seam::set_setting); a name without one fails as an absent setting does.
#include "support/settings.h"

#include <string>

namespace native_seam {
bool setting(const std::wstring& name, std::wstring& value);
}

HRESULT settings_query(std::wstring_view name, std::wstring& value) noexcept
{
    try {
        std::wstring answer;
        if (!native_seam::setting(std::wstring(name), answer))
            return E_FAIL;
        value = answer;
        return S_OK;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

std::wstring settings_query_str(std::wstring_view name) noexcept
{
    std::wstring value;
    if (FAILED(settings_query(name, value)))
        value.clear();
    return value;
}
