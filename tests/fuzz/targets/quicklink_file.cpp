// The quick-link file, which other programs of the product write into the user's folder. The
// input is that file, named by the "quicklink_filename" setting; a browser program exists, so
// dialog records can be kept. The records are read as a lookup reads them, and lookups by
// number must give the visible records, numbered from 2.
#include <string>
#include <vector>

#include "include_extension/list_files.h"
#include "include_extension/quicklinks.h"
#include "native_seam.h"
#include "support/files.h"
#include "support/settings_names.h"
#include "targets/fuzz_check.h"

namespace {

const std::wstring& quicklink_path()
{
    static const std::wstring path = std::wstring(native_seam::appdata_folder) + L"Halvorn\\TAV\\quicklinks.txt";
    return path;
}

void set_up_once()
{
    static const bool done = [] {
        native_seam::set_setting(settings_names::quicklink_filename, quicklink_path());
        return true;
    }();
    (void)done;
}

void expect_lookup(int32_t number, const shortcutrecord_t* expected)
{
    std::string url = "stale", manifest = "stale";
    int32_t profile = -7;
    const bool found = get_quicklinkinfo(number, url, manifest, profile);
    FUZZ_CHECK(found == (expected != nullptr));
    if (expected) {
        FUZZ_CHECK(url == expected->url && manifest == expected->manifest && profile == expected->profile);
    } else {
        FUZZ_CHECK(url.empty() && manifest.empty() && profile == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    set_up_once();
    native_seam::put_file(std::wstring(native_seam::program_files_folder) + L"Internet Explorer\\iexplore.exe", "");
    native_seam::put_file(quicklink_path(), data, size);

    std::vector<std::string> lines;
    load_textfile_lines(quicklink_path(), lines);  // as the lookups read it
    quicklinkfile_t file;
    file.parse(lines);
    file.build_visible();

    for (const std::string& line : lines)
        FUZZ_CHECK(!line.empty() && line.find_first_of("\r\n") == std::string::npos);
    size_t next = 0;  // the visible records are the records in order, some left out
    for (const shortcutrecord_t& r : file.visible) {
        while (next < file.records.size() && &file.records[next] != &r &&
               !(file.records[next].url == r.url && file.records[next].manifest == r.manifest &&
                 file.records[next].dlgpath == r.dlgpath && file.records[next].profile == r.profile &&
                 file.records[next].name == r.name))
            ++next;
        FUZZ_CHECK(next < file.records.size());
        ++next;
    }
    for (const shortcutrecord_t& r : file.records) {
        FUZZ_CHECK(r.qualifies());
        FUZZ_CHECK(r.kind >= 0 && r.kind <= 2);
        FUZZ_CHECK(r.kind != 2 || !r.dlgpath.empty());
    }

    // Each lookup reads the file afresh: the last visible record, and the number after it.
    const int32_t count = static_cast<int32_t>(file.visible.size());
    expect_lookup(count + 1, count > 0 ? &file.visible.back() : nullptr);
    expect_lookup(count + 2, nullptr);

    native_seam::remove_files();
    FUZZ_CHECK(native_seam::open_handles() == 0 && native_seam::open_views() == 0);
    return 0;
}
