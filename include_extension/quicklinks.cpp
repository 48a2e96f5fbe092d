#include "include_extension/quicklinks.h"

#include "include_extension/list_files.h"
#include "support/com/init_order.h"
#include "support/files.h"
#include "support/folders.h"
#include "support/paths.h"
#include "support/settings.h"
#include "support/settings_names.h"
#include "support/text.h"
#include "support/url.h"
#include "trace/trace.h"

#include <exception>
#include <set>

const std::map<std::string, int32_t> g_quicklinkKeywords HV_INIT_STEP(HV_STEP_QUICKLINK_KEYWORDS) =
    fill_shortcut_keys();

namespace {

enum key_number : int32_t {
    key_manifest = 1,
    key_url = 2,
    key_name = 3,
    key_profile = 4,
    key_tavurls = 5,
    key_dlgpath = 6,
    key_tavdlgpaths = 7,
    key_manifestid = 8,
};

std::string lower_ascii(std::string text)
{
    lower_narrow_inplace(text);
    return text;
}

bool starts_with_rux(const std::wstring& symbolic)
{
    return lower_wide(symbolic.substr(0, 5)) == L"rux::";
}

// The key a template record is tested with: a web record's URL without query, a dialog
// record's path with environment variables expanded.
std::wstring test_key(const shortcutrecord_t& r)
{
    if (r.kind == 1)
        return url_strip_query(utf8_to_wide(r.url));
    if (r.kind == 2)
        return expand_env(utf8_to_wide(r.dlgpath));
    return std::wstring();
}

// The key of the index of all records: the same, but a dialog path as written.
std::wstring index_key(const shortcutrecord_t& r)
{
    if (r.kind == 1)
        return url_strip_query(utf8_to_wide(r.url));
    if (r.kind == 2)
        return utf8_to_wide(r.dlgpath);
    return std::wstring();
}

// The comma-separated entries of a list, lower-cased: taken apart once for all the records, so
// that a long list and many records do not multiply.
std::set<std::string> list_entries(const std::string& list)
{
    std::set<std::string> entries;
    for (const std::string& entry : split(list, ","))
        entries.insert(lower_ascii(entry));
    return entries;
}

// The key names one of the entries (letter case ignored, nothing trimmed).
bool listed(const std::string& key, const std::set<std::string>& entries)
{
    return !key.empty() && entries.count(lower_ascii(key)) != 0;
}

} // namespace

bool shortcutrecord_t::qualifies() const
{
    return kind != 0 || !name.empty() || !url.empty() || !manifest.empty() || profile != 0 || !dlgpath.empty();
}

std::map<std::string, int32_t> fill_shortcut_keys()
{
    return { { "manifest", key_manifest }, { "url", key_url },         { "name", key_name },
             { "profile", key_profile },   { "tavurls", key_tavurls }, { "dlgpath", key_dlgpath },
             { "tavdlgpaths", key_tavdlgpaths }, { "manifestid", key_manifestid } };
}

void quicklinkfile_t::parse(const std::vector<std::string>& lines)
{
    shortcutrecord_t current;
    for (const std::string& line : lines) {
        if (lower_ascii(line) == "[shortcutrecord]") {
            if (current.qualifies())
                records.push_back(current);
            current = shortcutrecord_t();
            continue;
        }
        const std::string::size_type equals = line.find('=');
        if (equals == std::string::npos || equals == 0) {
            trace_error(("inv.line '" + line + "'").c_str(), 0);
            continue;
        }
        auto key = g_quicklinkKeywords.find(lower_ascii(line.substr(0, equals)));
        if (key == g_quicklinkKeywords.end())
            continue;
        const std::string value = line.substr(equals + 1);
        switch (key->second) {
        case key_manifest: current.manifest = value; break;
        case key_url:
            current.url = value;
            current.kind = 1;
            break;
        case key_name: current.name = value; break;
        case key_profile: current.profile = text_to_int(value); break;
        case key_tavurls: tavurls = value; break;
        case key_dlgpath: {
            // Kept only when its program exists: the text up to and including "iexplore.exe".
            std::wstring program = lower_wide(utf8_to_wide(value));
            const std::wstring::size_type exe = program.find(L"iexplore.exe");
            if (exe != std::wstring::npos)
                program.erase(exe + 12);
            if (file_exists(program)) {
                current.dlgpath = value;
                current.kind = 2;
            }
            break;
        }
        case key_tavdlgpaths: tavdlgpaths = value; break;
        case key_manifestid: current.manifestid = value; break;
        default: break;
        }
    }
    if (current.qualifies())
        records.push_back(current);
}

void quicklinkfile_t::build_visible()
{
    std::map<std::wstring, std::wstring> index;   // key -> symbolic manifest path of its first record
    for (const auto& r : records)
        index.emplace(index_key(r), path_to_symbolic_a(r.manifest));

    const std::set<std::string> template_urls = list_entries(tavurls);
    const std::set<std::string> template_dialogs = list_entries(tavdlgpaths);
    visible.clear();
    for (const auto& r : records) {
        if (starts_with_rux(path_to_symbolic_a(r.manifest))) {
            const std::wstring key = test_key(r);
            const std::string key_text = wide_to_utf8(key);
            if (listed(key_text, template_urls) || listed(key_text, template_dialogs))
                continue;
            auto own = index.find(key);
            if (own != index.end() && !starts_with_rux(own->second))
                continue;   // the user's own quick link for the same site or dialog wins
        }
        visible.push_back(r);
    }
}

bool quicklink_lookup(const std::wstring& path, int32_t number, std::string& url, std::string& manifest,
                      int32_t& profile)
{
    url.clear();
    manifest.clear();
    profile = 0;
    try {
        quicklinkfile_t file;
        std::vector<std::string> lines;
        load_textfile_lines(path, lines);
        file.parse(lines);
        file.build_visible();
        // number >= 2 first, so number - 2 cannot overflow.
        if (number >= 2 && static_cast<std::size_t>(number - 2) < file.visible.size()) {
            const shortcutrecord_t& r = file.visible[static_cast<std::size_t>(number - 2)];
            url = r.url;
            manifest = r.manifest;
            profile = r.profile;
            return true;
        }
    } catch (...) {
        url.clear();
        manifest.clear();
        profile = 0;
    }
    trace_error(("bad quicklink id = " + std::to_string(number)).c_str(), 0);
    return false;
}

bool get_quicklinkinfo(int32_t number, std::string& url, std::string& manifest, int32_t& profile)
{
    TRACE_FUNCTION("get_quicklinkinfo");
    std::wstring path;
    try {
        path = settings_query_str(settings_names::quicklink_filename);
    } catch (...) {
        path.clear();
    }
    return quicklink_lookup(path, number, url, manifest, profile);
}
