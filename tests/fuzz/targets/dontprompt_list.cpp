// The don't-prompt list file, which the agent writes into the user's folder. The input is that
// file, named by the "dontpromptlist_filename" setting. The list a tab reads must read back the
// same from the text it hands the agent; a page of the list is listed exactly when its entry is
// in force; a page the tab adds is listed at once and leaves the other entries as they were;
// the file is released.
#include <string>

#include "include_extension/dontprompt_list.h"
#include "native_seam.h"
#include "support/settings_names.h"
#include "support/text.h"
#include "targets/fuzz_check.h"

namespace {

const std::wstring& list_path()
{
    static const std::wstring path = std::wstring(native_seam::local_appdata_folder) + L"Halvorn\\TAV\\dontprompt.txt";
    return path;
}

bool same_entries(const std::map<std::string, dontpromptitem_t>& a, const std::map<std::string, dontpromptitem_t>& b)
{
    if (a.size() != b.size())
        return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i->first != j->first || i->second.flag != j->second.flag || i->second.number != j->second.number)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool set_up = [] {
        native_seam::set_setting(settings_names::dontpromptlist_filename, list_path());
        return true;
    }();
    (void)set_up;
    native_seam::put_file(list_path(), data, size);

    dontprompt_list list;
    for (const auto* entries : {&list.web, &list.dlg})
        for (const auto& [key, item] : *entries)
            FUZZ_CHECK(!key.empty() && key.find_first_of(std::string("\r\n\0", 3)) == std::string::npos);

    // What the tab hands the agent reads back as the same list.
    const std::string text = list.serialise();
    const std::wstring copy_path = std::wstring(native_seam::local_appdata_folder) + L"copy.txt";
    native_seam::put_file(copy_path, text);
    dontprompt_list again(copy_path);
    FUZZ_CHECK(same_entries(again.web, list.web) && same_entries(again.dlg, list.dlg));
    FUZZ_CHECK(again.serialise() == text);

    // A page whose key is its own URL's key is listed exactly when its entry is in force.
    int tested = 0;
    for (const auto& [key, item] : list.web) {
        const std::wstring url = utf8_to_wide(key);
        if (dontprompt_key(url) != key)
            continue;
        FUZZ_CHECK(list.is_listed(url) == item.flag);
        if (++tested == 3)
            break;
    }

    // A page added now is listed, and the other entries stay.
    const std::wstring page = L"https://added.example/logon";
    const auto web_before = list.web;
    list.add(page);
    FUZZ_CHECK(list.is_listed(page));
    for (const auto& [key, item] : web_before)
        if (key != dontprompt_key(page))
            FUZZ_CHECK(list.web.count(key) && list.web.at(key).flag == item.flag);

    native_seam::remove_files();
    FUZZ_CHECK(native_seam::open_handles() == 0 && native_seam::open_views() == 0);
    return 0;
}
