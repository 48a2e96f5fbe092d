#include "support/folders.h"

#include <array>

#include "support/paths.h"
#include "support/text.h"

namespace {

struct symbolic_folder_t {
    const wchar_t* prefix;
    std::wstring folder;  // lower case, backslashes only; empty: not searched for
};

// Both separators count as one, so a path written with forward slashes matches too.
std::wstring comparable(std::wstring text)
{
    for (wchar_t& c : text)
        if (c == L'/')
            c = L'\\';
    return text;
}

// Made once per process, the first time a path is turned into its symbolic form. The templates
// folder lies inside the user-data folder, so it is tried first.
const std::array<symbolic_folder_t, 4>& symbolic_folders()
{
    static const std::array<symbolic_folder_t, 4> folders = {{
        {L"rux::", comparable(lower_wide(get_templates_folder()))},
        {L"tav::", comparable(lower_wide(get_user_data_folder()))},
        {L"usr::", comparable(lower_wide(get_local_user_data_folder()))},
        {L"dbg::", comparable(lower_wide(get_bin_templates_folder()))},
    }};
    return folders;
}

}  // namespace

std::wstring path_to_symbolic(const std::wstring& path)
{
    if (path.empty())
        return {};
    const std::wstring normalised = lower_wide(unify_separators(path));
    const std::wstring searched = comparable(normalised);
    for (const symbolic_folder_t& entry : symbolic_folders()) {
        if (entry.folder.empty())
            continue;
        const std::size_t found = searched.find(entry.folder);
        if (found != std::wstring::npos)
            return normalised.substr(0, found) + entry.prefix + normalised.substr(found + entry.folder.size());
    }
    return normalised;
}

std::wstring path_to_symbolic_a(const std::string& utf8_path) { return path_to_symbolic(utf8_to_wide(utf8_path)); }
