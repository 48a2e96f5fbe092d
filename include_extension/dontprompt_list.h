#pragma once
// The don't-prompt list: the pages on which the feedback icon no longer offers training. It
// lives in a text file whose path is the setting "dontpromptlist_filename"; the agent writes
// that file, the plug-in only reads it and, when the user adds a page, hands the agent the whole
// list text with the file's path.
//
// The file: "web=<key>" or "dlg=<key>" starts an entry, a following "vis=<flag>:<number>" sets
// its values (flag 1 means in force); other lines are skipped. A page's key is its URL in lower
// case (A to Z) without its query and fragment, as UTF-8.
//
// Each tab keeps its own copy. It is read again when the file has changed since it was read
// (another tab's addition, the agent's own changes), and always before an addition, so an
// addition never hands the agent a list that lacks what the file holds; the tab's own additions
// stay in force until the file holds them. Every load, test and
// add-and-save of any tab of the process runs under one process-wide lock.
#include <windows.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

struct dontpromptitem_t {
    bool flag = true;     // the entry is in force
    int32_t number = 0;   // kept as read and written back unchanged; 0 for added entries
};

// Line keys to their numbers: "web" 1, "dlg" 2, "vis" 3; filled while the library loads.
enum dontprompt_kind_t : int32_t {
    dontprompt_web = 1,
    dontprompt_dlg = 2,
    dontprompt_vis = 3,
};
extern const std::map<std::string, int32_t> g_dontpromptKinds;
std::map<std::string, int32_t> fill_dontprompt_kinds();

// The page key of a URL: lower case (A to Z), cut before its first '?' and its first '#', UTF-8.
std::string dontprompt_key(const std::wstring& url);

// What the list remembers of its file, to see whether the file changed since.
struct dontprompt_file_stamp_t {
    bool exists = false;
    FILETIME written = {};
    uint64_t size = 0;

    static dontprompt_file_stamp_t of(const std::wstring& path);
    bool operator==(const dontprompt_file_stamp_t& other) const;
    bool operator!=(const dontprompt_file_stamp_t& other) const { return !(*this == other); }
};

class dontprompt_list {
public:
    // Reads the path from the setting and loads the file under the lock.
    dontprompt_list();
    // The same with a given path.
    explicit dontprompt_list(const std::wstring& file_path);

    // Whether the page is not to be prompted for: its entry's flag; false without an entry;
    // true for an empty key (an empty URL), so nothing is prompted then.
    bool is_listed(const std::wstring& url);
    // Adds or replaces the page's entry (in force, number 0) and hands the list to the agent;
    // an empty key adds nothing but still hands the list over. A key holding a line break or a
    // NUL would break the file's lines: it is refused (traced) and nothing is sent.
    void add(const std::wstring& url);

    void parse(const std::vector<std::string>& lines);
    // Every dialog entry, then every web entry, each in key order, as "dlg=%s" (or "web=%s")
    // and "vis=%d:%d" lines ending in CR LF.
    std::string serialise() const;
    // Hands the list text to the agent with the file's real path ("WM_HV_AGENT_MANIFEST");
    // "empty fname" for an empty path, nothing without the agent.
    void savefile(const std::wstring& file_path) const;

    std::map<std::string, dontpromptitem_t> web;
    std::map<std::string, dontpromptitem_t> dlg;   // read, kept and written back only
    std::wstring path;

private:
    // Reads the file again; what this tab added stays in force until the file holds it in
    // force. A file that cannot be read leaves the copy as it was.
    void reload();
    void reload_if_changed();

    dontprompt_file_stamp_t m_stamp;     // the file as it was when last read
    std::set<std::string> m_unconfirmed; // keys this tab added that the file does not hold in force yet
};
