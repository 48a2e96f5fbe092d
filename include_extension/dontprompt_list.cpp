#include "include_extension/dontprompt_list.h"

#include "agent/agent_link.h"
#include "agent/registered_messages.h"
#include "include_extension/list_files.h"
#include "support/com/init_order.h"
#include "support/folders.h"
#include "support/scoped_lock.h"
#include "support/settings.h"
#include "support/settings_names.h"
#include "support/text.h"
#include "support/url.h"
#include "trace/trace.h"

#include <algorithm>

const std::map<std::string, int32_t> g_dontpromptKinds HV_INIT_STEP(HV_STEP_DONTPROMPT_KINDS) =
    fill_dontprompt_kinds();

namespace {

// g_csDontPromptFile: held around every load, test and add-and-save of every tab's list.
critical_section_t g_csDontPromptFile HV_INIT_STEP(HV_STEP_DONTPROMPT_LOCK);

// A key that would split or cut the list's lines.
bool breaks_lines(const std::string& key)
{
    return key.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// The flag and number of a "vis=" value; only a value of exactly two numbers applies.
void apply_vis(const std::string& value, dontpromptitem_t& item)
{
    const std::vector<std::string> pieces = split(value, ":");
    if (pieces.size() != 2)
        return;
    item.flag = text_to_int(pieces[0]) == 1;
    item.number = text_to_int(pieces[1]);
}

void append_entries(std::string& text, const char* kind, const std::map<std::string, dontpromptitem_t>& entries)
{
    for (const auto& entry : entries) {
        text += kind;
        text += '=';
        text += entry.first;
        text += "\r\nvis=";
        text += entry.second.flag ? '1' : '0';
        text += ':';
        text += int_to_text(entry.second.number);
        text += "\r\n";
    }
}

// Parses into the two maps; an entry's later line replaces what an earlier one set.
void parse_lines(const std::vector<std::string>& lines, std::map<std::string, dontpromptitem_t>& web,
                 std::map<std::string, dontpromptitem_t>& dlg)
{
    std::map<std::string, dontpromptitem_t>* target = nullptr;   // the map of the entry being read
    std::string key;
    dontpromptitem_t item;
    auto store = [&] {
        if (target && !key.empty())
            (*target)[key] = item;
    };
    for (const std::string& line : lines) {
        const std::string::size_type equals = line.find('=');
        if (equals == std::string::npos || equals == 0)
            continue;
        std::string name = line.substr(0, equals);
        const auto kind = g_dontpromptKinds.find(lower_narrow_inplace(name));
        if (kind == g_dontpromptKinds.end())
            continue;
        const std::string value = line.substr(equals + 1);
        if (kind->second == dontprompt_vis) {
            if (target)
                apply_vis(value, item);
            continue;
        }
        store();
        target = kind->second == dontprompt_web ? &web : &dlg;
        key = value;
        item = dontpromptitem_t();
    }
    store();
}

} // namespace

std::map<std::string, int32_t> fill_dontprompt_kinds()
{
    return { { "web", dontprompt_web }, { "dlg", dontprompt_dlg }, { "vis", dontprompt_vis } };
}

std::string dontprompt_key(const std::wstring& url)
{
    // The fragment goes as the query does: it carries tokens too (a reset link's "#token=...",
    // which would otherwise be stored by the agent), and it names no other page.
    std::wstring page = url_strip_query(lower_wide(url));
    page.erase(std::min(page.find(L'#'), page.size()));
    return wide_to_utf8(page);
}

dontprompt_file_stamp_t dontprompt_file_stamp_t::of(const std::wstring& path)
{
    dontprompt_file_stamp_t stamp;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!path.empty() && GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) &&
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        stamp.exists = true;
        stamp.written = data.ftLastWriteTime;
        stamp.size = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }
    return stamp;
}

bool dontprompt_file_stamp_t::operator==(const dontprompt_file_stamp_t& other) const
{
    return exists == other.exists && size == other.size &&
           written.dwLowDateTime == other.written.dwLowDateTime &&
           written.dwHighDateTime == other.written.dwHighDateTime;
}

dontprompt_list::dontprompt_list() : dontprompt_list(settings_query_str(settings_names::dontpromptlist_filename)) {}

dontprompt_list::dontprompt_list(const std::wstring& file_path) : path(file_path)
{
    scoped_lock_t lock(g_csDontPromptFile);
    reload();
}

void dontprompt_list::parse(const std::vector<std::string>& lines)
{
    parse_lines(lines, web, dlg);
}

std::string dontprompt_list::serialise() const
{
    std::string text;
    append_entries(text, "dlg", dlg);
    append_entries(text, "web", web);
    return text;
}

void dontprompt_list::reload()
{
    const dontprompt_file_stamp_t stamp = dontprompt_file_stamp_t::of(path);
    std::vector<std::string> lines;
    if (!load_textfile_lines(path, lines))
        return;   // tried again at the next test or addition
    std::map<std::string, dontpromptitem_t> fresh_web, fresh_dlg;
    parse_lines(lines, fresh_web, fresh_dlg);
    // An addition of this tab holds until the file shows it in force: the agent may not have
    // stored it yet. Once stored, the file decides (the agent may switch it off again).
    for (auto key = m_unconfirmed.begin(); key != m_unconfirmed.end();) {
        const auto stored = fresh_web.find(*key);
        if (stored != fresh_web.end() && stored->second.flag) {
            key = m_unconfirmed.erase(key);
        } else {
            fresh_web[*key] = dontpromptitem_t();
            ++key;
        }
    }
    web.swap(fresh_web);
    dlg.swap(fresh_dlg);
    m_stamp = stamp;
}

void dontprompt_list::reload_if_changed()
{
    if (dontprompt_file_stamp_t::of(path) != m_stamp)
        reload();
}

bool dontprompt_list::is_listed(const std::wstring& url)
{
    scoped_lock_t lock(g_csDontPromptFile);
    reload_if_changed();
    const std::string key = dontprompt_key(url);
    if (key.empty())
        return true;
    const auto entry = web.find(key);
    return entry != web.end() && entry->second.flag;
}

void dontprompt_list::add(const std::wstring& url)
{
    scoped_lock_t lock(g_csDontPromptFile);
    const std::string key = dontprompt_key(url);
    if (breaks_lines(key)) {
        trace_error("dontprompt: a page key with a line break is not added", 0);
        return;
    }
    reload();
    if (!key.empty()) {
        web[key] = dontpromptitem_t();
        m_unconfirmed.insert(key);
    }
    savefile(path);
}

void dontprompt_list::savefile(const std::wstring& file_path) const
{
    TRACE_FUNCTION("EL::IPC");
    try {
        trace_printf("save %ls", path_to_symbolic(file_path).c_str());
        if (file_path.empty()) {
            trace_error("empty fname", 0);
            return;
        }
        const std::string text = serialise();
        HWND agent = ffagent::find_agent_window();
        if (!agent)
            return;
        ffagent::send_text_to_agent(text, agent, ffagent::agent_messages().manifest, wide_to_utf8(file_path));
    } catch (...) {
        trace_error("savefile oo", 0);
    }
}
