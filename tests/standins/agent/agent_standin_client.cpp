#include "tests/standins/agent/agent_standin_client.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "agent/channel_names.h"
#include "tests/standins/agent/standin_protocol.h"

namespace agent_standin {
namespace {

std::wstring unique_name(const wchar_t* what)
{
    static LONG counter = 0;
    return std::wstring(L"hv_agent_standin_") + what + L"_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
           std::to_wstring(InterlockedIncrement(&counter));
}

bool exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring standin_program()
{
    const std::wstring here = program_folder();
    const std::wstring beside = here + L"agent_standin.exe";
    if (exists(beside))
        return beside;
    std::wstring parent = here.substr(0, here.size() - 1);
    parent = parent.substr(0, parent.find_last_of(L"\\/") + 1);
    return parent + L"agent_standin.exe";
}

// Starts the stand-in and waits until it is ready; the process, or none.
win::unique_handle start(const std::vector<std::wstring>& arguments, DWORD& process_id)
{
    const std::wstring ready_name = unique_name(L"ready");
    win::unique_handle ready(CreateEventW(nullptr, TRUE, FALSE, ready_name.c_str()));
    std::wstring command = L"\"" + standin_program() + L"\" --ready " + ready_name;
    for (const std::wstring& argument : arguments)
        command += L" \"" + argument + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return {};
    CloseHandle(process.hThread);
    win::unique_handle owner(process.hProcess);
    HANDLE both[2] = {ready.get(), owner.get()};
    if (WaitForMultipleObjects(2, both, FALSE, 30000) != WAIT_OBJECT_0) {
        TerminateProcess(owner.get(), 1);
        return {};
    }
    process_id = process.dwProcessId;
    return owner;
}

void put_word(bytes_t& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint32_t word_of(HWND window)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window));
}

bytes_t from_hex(const std::string& text)
{
    bytes_t bytes;
    if (text == "-")
        return bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

}  // namespace

uint32_t command_record_t::word(size_t index) const
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4 && 4 * index + i < bytes.size(); ++i)
        value |= static_cast<uint32_t>(bytes[4 * index + i]) << (8 * i);
    return value;
}

std::string command_record_t::inline_text() const
{
    if (bytes.size() <= 16)
        return {};
    std::string text(bytes.begin() + 16, bytes.end());
    return text.substr(0, text.find('\0'));
}

std::wstring program_folder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

standin_agent_t::standin_agent_t(std::initializer_list<std::wstring> switches)
    : standin_agent_t(std::vector<std::wstring>(switches))
{
}

standin_agent_t::standin_agent_t(const std::vector<std::wstring>& switches)
    : control_name_(unique_name(L"control"))
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    record_path_ = std::wstring(temp) + control_name_ + L".txt";
    DeleteFileW(record_path_.c_str());
    std::vector<std::wstring> arguments = {L"--control", control_name_, L"--record", record_path_};
    arguments.insert(arguments.end(), switches.begin(), switches.end());
    process_ = start(arguments, process_id_);
    if (process_)
        control_ = FindWindowW(control_window_class, control_name_.c_str());
}

standin_agent_t::~standin_agent_t()
{
    if (process_ && running()) {
        request(request_quit, {});
        if (WaitForSingleObject(process_.get(), 10000) != WAIT_OBJECT_0)
            TerminateProcess(process_.get(), 1);
    }
    DeleteFileW(record_path_.c_str());
}

bool standin_agent_t::running() const
{
    return process_ && control_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT;
}

HWND standin_agent_t::agent_window() const
{
    return FindWindowW(ffagent::agent_window_name, ffagent::agent_window_name);
}

HWND standin_agent_t::avatar_window() const
{
    return FindWindowW(ffagent::avatar_window_class, ffagent::avatar_window_title);
}

HWND standin_agent_t::reply_window() const
{
    return FindWindowW(reply_window_class, L"");
}

LRESULT standin_agent_t::request(uint32_t code, const bytes_t& payload)
{
    if (!control_)
        return 0;
    COPYDATASTRUCT copy{code, static_cast<DWORD>(payload.size()), const_cast<uint8_t*>(payload.data())};
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(control_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy), SMTO_NORMAL, 60000, &result))
        return 0;
    return static_cast<LRESULT>(result);
}

LRESULT standin_agent_t::notice(HWND tab, uint32_t kind, const bytes_t& block)
{
    bytes_t section;
    put_word(section, static_cast<uint32_t>(block.size()));
    section.insert(section.end(), block.begin(), block.end());
    return notice_raw(tab, kind, &section);
}

LRESULT standin_agent_t::notice_raw(HWND tab, uint32_t kind, const bytes_t* section)
{
    bytes_t payload;
    put_word(payload, word_of(tab));
    put_word(payload, kind);
    put_word(payload, section ? 0u : static_cast<uint32_t>(notice_no_section));
    if (section)
        payload.insert(payload.end(), section->begin(), section->end());
    return request(request_notice, payload);
}

LRESULT standin_agent_t::action(HWND tab, uint32_t kind, WPARAM wparam, HWND from)
{
    bytes_t payload;
    put_word(payload, word_of(tab));
    put_word(payload, kind);
    put_word(payload, static_cast<uint32_t>(wparam));
    put_word(payload, word_of(from));
    return request(request_action, payload);
}

LRESULT standin_agent_t::forward(HWND tab, UINT message, WPARAM wparam, LPARAM lparam, HWND from)
{
    bytes_t payload;
    put_word(payload, word_of(tab));
    put_word(payload, message);
    put_word(payload, static_cast<uint32_t>(wparam));
    put_word(payload, static_cast<uint32_t>(lparam));
    put_word(payload, word_of(from));
    return request(request_forward, payload);
}

void standin_agent_t::set_answer(UINT message, uint32_t result)
{
    bytes_t payload;
    put_word(payload, message);
    put_word(payload, result);
    request(request_answer, payload);
}

void standin_agent_t::set_stall(bool stall)
{
    bytes_t payload;
    put_word(payload, stall ? 1 : 0);
    request(request_stall, payload);
}

void standin_agent_t::die_on_command(uint32_t n)
{
    bytes_t payload;
    put_word(payload, n);
    request(request_die_on_command, payload);
}

bool standin_agent_t::write_lookup_cache(const bytes_t& image)
{
    return request(request_lookup_cache, image) == 1;
}

std::vector<std::string> standin_agent_t::recorded_lines() const
{
    std::vector<std::string> lines;
    FILE* file = _wfopen(record_path_.c_str(), L"rb");
    if (!file)
        return lines;
    std::string text;
    char buffer[4096];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, read);
    std::fclose(file);
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

std::vector<command_record_t> standin_agent_t::commands(bool all_senders) const
{
    std::vector<command_record_t> commands;
    for (const std::string& line : recorded_lines()) {
        std::istringstream fields(line);
        std::string tag, bytes, section;
        command_record_t record;
        fields >> tag >> record.command >> record.sender_pid >> bytes >> section;
        if (tag != "C")
            continue;
        record.bytes = from_hex(bytes);
        record.section = from_hex(section);
        if (all_senders || record.sender_pid == GetCurrentProcessId())
            commands.push_back(std::move(record));
    }
    return commands;
}

std::vector<window_record_t> standin_agent_t::window_messages() const
{
    std::vector<window_record_t> messages;
    for (const std::string& line : recorded_lines()) {
        std::istringstream fields(line);
        std::string tag;
        window_record_t record;
        fields >> tag >> record.role >> std::hex >> record.message >> record.wparam >> record.lparam;
        if (tag == "W")
            messages.push_back(record);
    }
    return messages;
}

void standin_agent_t::clear_records()
{
    request(request_clear_records, {});
}

DWORD standin_agent_t::wait_for_exit(DWORD milliseconds)
{
    DWORD code = STILL_ACTIVE;
    if (process_ && WaitForSingleObject(process_.get(), milliseconds) == WAIT_OBJECT_0)
        GetExitCodeProcess(process_.get(), &code);
    return code;
}

bool abandon_channel_mutex()
{
    DWORD process_id = 0;
    win::unique_handle process = start({L"--abandon-mutex"}, process_id);
    return process && WaitForSingleObject(process.get(), 20000) == WAIT_OBJECT_0;
}

}  // namespace agent_standin
