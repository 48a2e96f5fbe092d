#pragma once
// The user's quick links: a text file that other programs of the product write (setting
// "quicklink_filename"), read afresh for every lookup. Records start at "[shortcutrecord]"
// lines; every other line is "key=value" with values in UTF-8. Template records (manifest under
// "rux::") are hidden when the file lists their site or dialog as a template one, or when a
// record of the user's own exists for the same site or dialog.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct shortcutrecord_t {
    int32_t kind = 0;   // 0 none, 1 web, 2 dialog
    std::string url, dlgpath, manifest, manifestid, name;   // UTF-8, empty when absent
    int32_t profile = 0;

    // A record that carries nothing but a manifest identifier is not kept.
    bool qualifies() const;
};

struct quicklinkfile_t {
    std::vector<shortcutrecord_t> records;   // all kept records, in file order
    std::string tavurls, tavdlgpaths;        // file-wide, comma-separated
    std::vector<shortcutrecord_t> visible;   // what a lookup may return, in file order

    void parse(const std::vector<std::string>& lines);
    void build_visible();
};

// Record keys to their numbers (manifest 1, url 2, name 3, profile 4, tavurls 5, dlgpath 6,
// tavdlgpaths 7, manifestid 8), filled while the library loads.
extern const std::map<std::string, int32_t> g_quicklinkKeywords;
std::map<std::string, int32_t> fill_shortcut_keys();

// The visible record with that number (2 is the first): its URL, manifest path (UTF-8, as in
// the file) and profile. False with empty outputs and profile 0 when there is none.
bool get_quicklinkinfo(int32_t number, std::string& url, std::string& manifest, int32_t& profile);

// The same lookup in a given file.
bool quicklink_lookup(const std::wstring& path, int32_t number, std::string& url, std::string& manifest,
                      int32_t& profile);
