// A stand-in of the product's agent process, for tests that run the plug-in's side of the agent
// protocol across two processes. It offers what the plug-in relies on: the agent's main window
// and its global avatar window, the channel's events and command section, an acknowledgement
// of every command (after delivering command 1's window message and writing its result), the
// hook's forwarding of notices, actions and tab messages to a tab's communication window, and
// the URL lookup cache section. It records every command and block it receives, byte for byte,
// in the recording file, and every message its own windows receive.
//
//   agent_standin --control <title> --ready <event> [--record <file>] [switches]
//     --omit window|avatar|channel|buffer_ready|data_ready   an object it does not create
//     --create-mutex                 creates the channel mutex (default: the plug-in does)
//     --create-restricted-mutex      creates it granting only wait and release
//     --stall                        takes commands without acknowledging them
//     --die-on-command <n>           exits (code 7) on the n-th command, unacknowledged
//     --answer <message>=<value>     the result its windows give for a message (name or number)
//   agent_standin --abandon-mutex --ready <event>
//     takes the channel mutex, signals ready and exits holding it (the mutex is abandoned)
//
// Recording file, one line per record:
//   C <command> <sender pid> <command bytes hex> <section bytes hex|->   (the whole view)
//   W <agent|avatar|reply> <message> <wParam> <lParam>          (numbers in hexadecimal)
// Control requests: tests/standins/agent/standin_protocol.h.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "agent/channel_names.h"
#include "tests/standins/agent/standin_protocol.h"

namespace {

using namespace agent_standin;
namespace names = ffagent;

struct options_t {
    std::wstring control_name;
    std::wstring ready_event;
    std::wstring record_path;
    std::set<std::wstring> omitted;
    uint32_t channel_size = names::channel_names.channel_size;
    bool create_mutex = false;
    bool restricted_mutex = false;
    bool stall = false;
    long die_on_command = 0;
    bool abandon_mutex = false;
    std::vector<std::pair<std::wstring, uint32_t>> answers;
};

struct messages_t {
    UINT hook_ffwm = RegisterWindowMessageW(L"WM_HV_HOOK_FFWM");
    UINT agent_request = RegisterWindowMessageW(L"WM_HV_AGENT_REQUEST");
    UINT actionrequest = RegisterWindowMessageW(L"WM_HV_ACTIONREQUEST_FRHOOK");
};

// Everything the window procedures and the channel thread share.
struct standin_t {
    options_t options;
    messages_t messages;
    CRITICAL_SECTION lock;  // answers, stall state, command counter and the recording file
    std::map<UINT, uint32_t> answers;
    bool stalled = false;
    long commands_until_death = 0;
    HANDLE resume = nullptr;  // set when a stall ends
    bool holding_command = false;       // the channel thread keeps a command unacknowledged
    HANDLE late_acknowledged = nullptr; // set once a held command has been acknowledged
    HANDLE stop = nullptr;    // ends the channel thread
    HWND agent_window = nullptr;
    HWND avatar_window = nullptr;
    HWND reply_window = nullptr;
    HWND control_window = nullptr;
    HANDLE buffer_ready = nullptr;
    HANDLE data_ready = nullptr;
    HANDLE channel = nullptr;
    uint8_t* channel_view = nullptr;
    HANDLE lookup_cache = nullptr;
};

standin_t* g_standin = nullptr;

class locked_t {
public:
    locked_t() { EnterCriticalSection(&g_standin->lock); }
    ~locked_t() { LeaveCriticalSection(&g_standin->lock); }
};

std::string hex(const uint8_t* bytes, size_t length)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * length);
    for (size_t i = 0; i < length; ++i) {
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 15]);
    }
    return text.empty() ? "-" : text;
}

void record_line(const std::string& line)
{
    if (g_standin->options.record_path.empty())
        return;
    locked_t locked;
    if (FILE* file = _wfopen(g_standin->options.record_path.c_str(), L"ab")) {
        std::fwrite(line.data(), 1, line.size(), file);
        std::fputc('\n', file);
        std::fclose(file);
    }
}

uint32_t word_at(const uint8_t* bytes, uint32_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

// --- windows ---

LRESULT answer_for(UINT message)
{
    locked_t locked;
    const auto found = g_standin->answers.find(message);
    return found == g_standin->answers.end() ? 0 : static_cast<LRESULT>(found->second);
}

// The agent's own windows record the registered and application messages they receive.
LRESULT CALLBACK recording_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message >= WM_USER) {
        const char* role = window == g_standin->agent_window    ? "agent"
                           : window == g_standin->avatar_window ? "avatar"
                                                                : "reply";
        char line[96];
        std::snprintf(line, sizeof line, "W %s %x %lx %lx", role, message, static_cast<unsigned long>(wparam),
                      static_cast<unsigned long>(lparam));
        record_line(line);
        return answer_for(message);
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

// The section the hook hands a notice in; closed after the notice was dispatched.
HANDLE make_notice_section(const uint8_t* raw, uint32_t length)
{
    HANDLE section = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, length ? length : 1,
                                        names::channel_names.block_from_agent);
    if (!section)
        return nullptr;
    if (void* view = MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, 0)) {
        std::memcpy(view, raw, length);
        UnmapViewOfFile(view);
    }
    return section;
}

// What the agent's hook does: the record in the communication window's four properties, then
// "WM_HV_HOOK_FFWM" with lParam 0. The window is found through the tab window's property.
LRESULT forward_to_tab(HWND tab, UINT message, WPARAM wparam, LPARAM lparam, HWND from)
{
    HWND comm = static_cast<HWND>(GetPropW(tab, names::prop_ff_client));
    if (!comm || !IsWindow(comm))
        return -1;
    SetPropW(comm, names::prop_forwarded_from, from);
    SetPropW(comm, names::prop_forwarded_message, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(message)));
    SetPropW(comm, names::prop_forwarded_wparam, reinterpret_cast<HANDLE>(wparam));
    SetPropW(comm, names::prop_forwarded_lparam, reinterpret_cast<HANDLE>(lparam));
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(comm, g_standin->messages.hook_ffwm, 0, 0, SMTO_NORMAL, 20000, &result))
        return -2;
    return static_cast<LRESULT>(result);
}

HWND window_arg(uint32_t word)
{
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(word));
}

LRESULT handle_request(uint32_t request, const uint8_t* data, uint32_t size)
{
    auto word = [&](uint32_t index) { return size >= 4 * (index + 1) ? word_at(data, 4 * index) : 0u; };
    switch (request) {
    case request_notice: {
        if (size < 12)
            return -3;
        HANDLE section = nullptr;
        if (!(word(2) & notice_no_section))
            section = make_notice_section(data + 12, size - 12);
        const LRESULT result = forward_to_tab(window_arg(word(0)), g_standin->messages.agent_request, word(1), 0,
                                              g_standin->agent_window);
        if (section)
            CloseHandle(section);
        return result;
    }
    case request_action: {
        const WPARAM wparam = word(2) ? word(2) : reinterpret_cast<WPARAM>(g_standin->reply_window);
        HWND from = word(3) ? window_arg(word(3)) : g_standin->agent_window;
        return forward_to_tab(window_arg(word(0)), g_standin->messages.actionrequest, wparam, word(1), from);
    }
    case request_forward:
        return forward_to_tab(window_arg(word(0)), word(1), word(2), static_cast<LPARAM>(word(3)), window_arg(word(4)));
    case request_answer: {
        locked_t locked;
        g_standin->answers[word(0)] = word(1);
        return 1;
    }
    case request_stall: {
        bool held = false;
        {
            locked_t locked;
            g_standin->stalled = word(0) != 0;
            held = !g_standin->stalled && g_standin->holding_command;
            if (g_standin->stalled) {
                ResetEvent(g_standin->resume);
            } else {
                ResetEvent(g_standin->late_acknowledged);
                SetEvent(g_standin->resume);
            }
        }
        // A resume answers only after the held command's late acknowledgement is out, so the
        // client's next exchange always finds it already signalled.
        if (held && WaitForSingleObject(g_standin->late_acknowledged, 5000) != WAIT_OBJECT_0)
            return 0;
        return 1;
    }
    case request_lookup_cache: {
        if (g_standin->lookup_cache)
            CloseHandle(g_standin->lookup_cache);
        g_standin->lookup_cache = nullptr;
        if (size == 0)
            return 1;
        HANDLE section =
            CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, names::lookup_cache_name);
        if (!section)
            return 0;
        void* view = MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, 0);
        if (!view) {
            CloseHandle(section);
            return 0;
        }
        std::memcpy(view, data, size);
        UnmapViewOfFile(view);
        g_standin->lookup_cache = section;
        return 1;
    }
    case request_clear_records: {
        locked_t locked;
        if (FILE* file = _wfopen(g_standin->options.record_path.c_str(), L"wb"))
            std::fclose(file);
        return 1;
    }
    case request_quit:
        PostQuitMessage(exit_ok);
        return 1;
    case request_die_on_command: {
        locked_t locked;
        g_standin->commands_until_death = static_cast<long>(word(0));
        return 1;
    }
    default:
        return 0;
    }
}

LRESULT CALLBACK control_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_COPYDATA) {
        const COPYDATASTRUCT* copy = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
        return handle_request(static_cast<uint32_t>(copy->dwData), static_cast<const uint8_t*>(copy->lpData), copy->cbData);
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

HWND make_window(const wchar_t* class_name, const wchar_t* title, WNDPROC procedure)
{
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = class_name;
    RegisterClassW(&window_class);
    return CreateWindowExW(WS_EX_TOOLWINDOW, class_name, title, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// --- channel ---

// The bytes of a per-message section: all its view holds (the system rounds it up to pages).
void read_message_section(const wchar_t* name, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    HANDLE section = OpenFileMappingW(FILE_MAP_READ, FALSE, name);
    if (!section)
        return;
    if (const uint8_t* view = static_cast<const uint8_t*>(MapViewOfFile(section, FILE_MAP_READ, 0, 0, 0))) {
        MEMORY_BASIC_INFORMATION info{};
        if (VirtualQuery(view, &info, sizeof info) == sizeof info)
            bytes.assign(view, view + info.RegionSize);
        UnmapViewOfFile(view);
    }
    CloseHandle(section);
}

void take_command(const uint8_t* record)
{
    const uint32_t command = word_at(record, 0);
    uint32_t length = 32;
    std::vector<uint8_t> section;
    if (command == names::command_text) {
        const void* end = std::memchr(record + 16, 0, g_standin->options.channel_size - 16);
        length = end ? static_cast<uint32_t>(static_cast<const uint8_t*>(end) - record) + 1 : g_standin->options.channel_size;
        read_message_section(names::channel_names.text_section, section);
    } else if (command == names::command_block) {
        length = 20;
        read_message_section(names::channel_names.block_to_agent, section);
    }
    char head[64];
    std::snprintf(head, sizeof head, "C %u %u ", command, word_at(record, 4));
    const std::string line = head + hex(record, length) + " " + hex(section.data(), section.size());
    record_line(line);

    if (command == names::command_window_message) {
        HWND target = window_arg(word_at(record, 12));
        const UINT message = word_at(record, 16);
        const WPARAM wparam = word_at(record, 20);
        const LPARAM lparam = static_cast<LPARAM>(word_at(record, 24));
        uint32_t result = 0;
        if (word_at(record, 8)) {
            DWORD_PTR answer = 0;
            if (SendMessageTimeoutW(target, message, wparam, lparam, SMTO_NORMAL, 3000, &answer))
                result = static_cast<uint32_t>(answer);
        } else {
            PostMessageW(target, message, wparam, lparam);
        }
        std::memcpy(g_standin->channel_view + names::command1_result_offset, &result, sizeof result);
    }
}

DWORD WINAPI channel_thread(void*)
{
    HANDLE waits[2] = {g_standin->data_ready, g_standin->stop};
    std::vector<uint8_t> record(g_standin->options.channel_size);
    while (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0) {
        std::memcpy(record.data(), g_standin->channel_view, record.size());
        take_command(record.data());
        bool stalled = false;
        {
            locked_t locked;
            if (g_standin->commands_until_death > 0 && --g_standin->commands_until_death == 0)
                ExitProcess(exit_died_on_command);
            stalled = g_standin->stalled;
            g_standin->holding_command = stalled;
        }
        if (stalled) {
            HANDLE resume_or_stop[2] = {g_standin->resume, g_standin->stop};
            if (WaitForMultipleObjects(2, resume_or_stop, FALSE, INFINITE) != WAIT_OBJECT_0)
                break;
        }
        SetEvent(g_standin->buffer_ready);
        if (stalled) {
            locked_t locked;
            g_standin->holding_command = false;
            SetEvent(g_standin->late_acknowledged);
        }
    }
    return 0;
}

// A DACL that lets its holders only wait for the mutex and release it.
HANDLE create_mutex(bool restricted)
{
    if (!restricted)
        return CreateMutexW(nullptr, FALSE, names::channel_names.mutex);
    SECURITY_DESCRIPTOR descriptor;
    InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    BYTE everyone[SECURITY_MAX_SID_SIZE];
    DWORD sid_size = sizeof everyone;
    CreateWellKnownSid(WinWorldSid, nullptr, everyone, &sid_size);
    BYTE acl_bytes[256];
    PACL acl = reinterpret_cast<PACL>(acl_bytes);
    InitializeAcl(acl, sizeof acl_bytes, ACL_REVISION);
    AddAccessAllowedAce(acl, ACL_REVISION, SYNCHRONIZE | MUTEX_MODIFY_STATE, everyone);
    SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE);
    SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
    return CreateMutexW(&attributes, FALSE, names::channel_names.mutex);
}

bool omitted(const wchar_t* object)
{
    return g_standin->options.omitted.count(object) > 0;
}

bool parse(int argc, wchar_t** argv, options_t& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == L"--control" && has_value)
            options.control_name = argv[++i];
        else if (arg == L"--ready" && has_value)
            options.ready_event = argv[++i];
        else if (arg == L"--record" && has_value)
            options.record_path = argv[++i];
        else if (arg == L"--omit" && has_value)
            options.omitted.insert(argv[++i]);
        else if (arg == L"--create-mutex")
            options.create_mutex = true;
        else if (arg == L"--create-restricted-mutex")
            options.create_mutex = options.restricted_mutex = true;
        else if (arg == L"--stall")
            options.stall = true;
        else if (arg == L"--die-on-command" && has_value)
            options.die_on_command = std::wcstol(argv[++i], nullptr, 0);
        else if (arg == L"--abandon-mutex")
            options.abandon_mutex = true;
        else if (arg == L"--answer" && has_value) {
            const std::wstring pair = argv[++i];
            const size_t equals = pair.find(L'=');
            if (equals == std::wstring::npos)
                return false;
            options.answers.emplace_back(pair.substr(0, equals), std::wcstoul(pair.c_str() + equals + 1, nullptr, 0));
        } else
            return false;
    }
    return options.abandon_mutex || !options.control_name.empty();
}

void signal_ready(const std::wstring& name)
{
    if (name.empty())
        return;
    if (HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, name.c_str())) {
        SetEvent(ready);
        CloseHandle(ready);
    }
}

int abandon_mutex(const options_t& options)
{
    HANDLE mutex = CreateMutexW(nullptr, FALSE, names::channel_names.mutex);
    if (!mutex || WaitForSingleObject(mutex, 10000) != WAIT_OBJECT_0)
        return exit_setup_failed;
    signal_ready(options.ready_event);
    ExitProcess(exit_ok);  // holding the mutex: it is abandoned
}

UINT message_of(const std::wstring& name)
{
    wchar_t* end = nullptr;
    const unsigned long number = std::wcstoul(name.c_str(), &end, 0);
    return end && *end == 0 && !name.empty() ? static_cast<UINT>(number) : RegisterWindowMessageW(name.c_str());
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    options_t options;
    if (!parse(argc, argv, options))
        return exit_bad_arguments;
    if (options.abandon_mutex)
        return abandon_mutex(options);

    static standin_t standin;
    g_standin = &standin;
    standin.options = options;
    InitializeCriticalSection(&standin.lock);
    for (const auto& [name, value] : options.answers)
        standin.answers[message_of(name)] = value;
    standin.stalled = options.stall;
    standin.commands_until_death = options.die_on_command;
    standin.resume = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    standin.late_acknowledged = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    standin.stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);

    HANDLE mutex = options.create_mutex ? create_mutex(options.restricted_mutex) : nullptr;
    if (options.create_mutex && !mutex)
        return exit_setup_failed;
    if (!omitted(L"buffer_ready"))
        standin.buffer_ready = CreateEventW(nullptr, FALSE, FALSE, names::channel_names.buffer_ready);
    if (!omitted(L"data_ready"))
        standin.data_ready = CreateEventW(nullptr, FALSE, FALSE, names::channel_names.data_ready);
    if (!omitted(L"channel")) {
        standin.channel = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, options.channel_size,
                                             names::channel_names.channel);
        if (standin.channel)
            standin.channel_view = static_cast<uint8_t*>(MapViewOfFile(standin.channel, FILE_MAP_WRITE, 0, 0, 0));
    }
    if (!omitted(L"window"))
        standin.agent_window = make_window(names::agent_window_name, names::agent_window_name, recording_window_proc);
    if (!omitted(L"avatar"))
        standin.avatar_window =
            make_window(names::avatar_window_class, names::avatar_window_title, recording_window_proc);
    standin.reply_window = make_window(reply_window_class, L"", recording_window_proc);
    standin.control_window = make_window(control_window_class, options.control_name.c_str(), control_window_proc);
    if (!standin.control_window || !standin.reply_window)
        return exit_setup_failed;

    HANDLE worker = nullptr;
    if (standin.buffer_ready && standin.data_ready && standin.channel_view)
        worker = CreateThread(nullptr, 0, channel_thread, nullptr, 0, nullptr);
    signal_ready(options.ready_event);

    MSG message;
    int code = exit_ok;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    if (message.message == WM_QUIT)
        code = static_cast<int>(message.wParam);
    SetEvent(standin.stop);
    if (worker) {
        WaitForSingleObject(worker, 5000);
        CloseHandle(worker);
    }
    if (mutex)
        CloseHandle(mutex);
    return code;
}
