#include "trace/storage_window.h"

#include "support/format_text.h"
#include "support/text.h"

namespace tracecore {
namespace storage {
namespace {

constexpr WORD default_colour = 7;
constexpr WORD error_colour = 12;  // light red

// A colour tag: apostrophe, backtick, 'I', two hexadecimal digits, backtick, apostrophe.
constexpr std::size_t colour_tag_length = 7;

bool starts_with_tag(const std::wstring& text) {
    return text.size() >= colour_tag_length && text[0] == L'\'' && text[1] == L'`' && text[2] == L'I';
}

// The two hexadecimal digits after the tag's start; 0 when they are not hexadecimal.
int tag_colour(const std::wstring& text) {
    const int high = hex_digit_value(text[3]);
    const int low = hex_digit_value(text[4]);
    return high < 0 || low < 0 ? 0 : high * 16 + low;
}

// "<code> <text>": the system's text for a non-zero code in front of the text after the blank.
std::wstring error_message(const std::wstring& text) {
    const std::size_t blank = text.find(L' ');
    const std::wstring code_text = blank == std::wstring::npos ? std::wstring() : text.substr(0, blank);
    const std::wstring message = blank == std::wstring::npos ? text : text.substr(blank + 1);
    const int32_t code = wtext_to_int(code_text);
    if (code == 0)
        return message;
    const std::wstring system_text = system_error_text(code);
    if (!system_text.empty())
        return system_text + L' ' + message;
    return wsformat(L"%08X", code) + L' ' + message;
}

}  // namespace

std::wstring system_error_text(int32_t code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPWSTR>(&buffer), 0,
        nullptr);
    if (length == 0 || !buffer)
        return {};
    std::wstring text(buffer, length);
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n'))
        text.pop_back();
    return text;
}

void outputstoragewindow_t::write(char type, const std::wstring& text, const std::string& function) {
    if (type == 'T') {
        last_time_ = text;
        return;
    }
    if (type != 'U' && type != 'E')
        return;
    HANDLE screen = console();
    bool coloured = false;
    std::wstring message = text;
    if (screen && type == 'E') {
        SetConsoleTextAttribute(screen, error_colour);
        coloured = true;
    } else if (screen && starts_with_tag(text)) {
        const int colour = tag_colour(text);
        if (colour <= 15) {
            SetConsoleTextAttribute(screen, static_cast<WORD>(colour));
            coloured = true;
            message = text.substr(colour_tag_length);
        }
    }
    if (type == 'E')
        message = error_message(message);
    output(wsformat(L"0x%x %s %S() %s%s\n", static_cast<uint32_t>(GetCurrentThreadId()), last_time_, function,
                    type == 'E' ? L"*ERR* " : L"", message));
    if (coloured)
        SetConsoleTextAttribute(screen, default_colour);
}

BOOL WINAPI console_ctrl_handler(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
        Beep(750, 300);
        return TRUE;
    case CTRL_BREAK_EVENT:
        Beep(900, 200);
        return FALSE;
    case CTRL_CLOSE_EVENT:
        Beep(600, 200);
        return TRUE;
    case CTRL_LOGOFF_EVENT:
        Beep(1000, 200);
        return FALSE;
    case CTRL_SHUTDOWN_EVENT:
        Beep(750, 500);
        return FALSE;
    default:
        return FALSE;
    }
}

void outputstorageconsole_t::open_console() {
    // A console the process already has is used as it is, and left to its owner.
    HANDLE existing = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (existing != INVALID_HANDLE_VALUE) {
        console_ = existing;
        return;
    }
    if (!AllocConsole()) {
        FreeConsole();
        if (!AllocConsole())
            return;
    }
    allocated_ = true;
    HANDLE buffer = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (buffer == INVALID_HANDLE_VALUE || !SetConsoleActiveScreenBuffer(buffer)) {
        if (buffer != INVALID_HANDLE_VALUE)
            CloseHandle(buffer);
        FreeConsole();
        allocated_ = false;
        return;
    }
    console_ = buffer;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(console_, &info))
        SetConsoleScreenBufferSize(console_, COORD{140, 1024});
    wchar_t title[261];
    const DWORD title_length = GetConsoleTitleW(title, 261);
    if (title_length > 0 && title_length <= 260)
        SetConsoleTitleW(wsformat(L"DBG: %s", std::wstring(title, title_length)).c_str());
    SetConsoleCtrlHandler(&console_ctrl_handler, TRUE);
}

HANDLE outputstorageconsole_t::console() {
    if (!opened_) {
        // Opened at the first line; a failed attempt is not repeated.
        opened_ = true;
        open_console();
    }
    return console_;
}

void outputstorageconsole_t::output(const std::wstring& line) {
    HANDLE screen = console();
    if (line.empty() || !screen)
        return;
    DWORD written = 0;
    WriteConsoleW(screen, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

outputstorageconsole_t::~outputstorageconsole_t() {
    if (!opened_)
        return;
    if (console_)
        CloseHandle(console_);
    if (allocated_) {
        SetConsoleCtrlHandler(&console_ctrl_handler, FALSE);
        FreeConsole();
    }
}

void outputstorageide_t::output(const std::wstring& line) { OutputDebugStringW(line.c_str()); }

}  // namespace storage
}  // namespace tracecore
