// The line-oriented storages: a console of the library's own (mode 4) and the debugger output
// (mode 5). Both turn 'U' and 'E' records into readable lines
//
//   0x<thread> <time of the last 'T' record> <function>() [*ERR* ]<message>
//
// with the system's text for an error line's code; the console also shows colours.
#pragma once

#include <string>

#include <windows.h>

#include "trace/output_storage.h"

namespace tracecore {
namespace storage {

class outputstoragewindow_t : public outputstorageinterface_t {
public:
    void write(char type, const std::wstring& text, const std::string& function) override;

protected:
    // One finished line.
    virtual void output(const std::wstring& line) = 0;
    // The console screen buffer for colours; none for the debugger output.
    virtual HANDLE console() { return nullptr; }

private:
    std::wstring last_time_;
};

class outputstorageconsole_t final : public outputstoragewindow_t {
public:
    outputstorageconsole_t() = default;
    // Frees the console (and removes its control handler) only when this storage allocated it.
    ~outputstorageconsole_t() override;
    outputstorageconsole_t(const outputstorageconsole_t&) = delete;
    outputstorageconsole_t& operator=(const outputstorageconsole_t&) = delete;

protected:
    void output(const std::wstring& line) override;
    HANDLE console() override;

private:
    void open_console();

    bool opened_ = false;
    bool allocated_ = false;  // AllocConsole made the console; the handler was installed with it
    HANDLE console_ = nullptr;
};

class outputstorageide_t final : public outputstoragewindow_t {
protected:
    void output(const std::wstring& line) override;
};

// The system's message text for a result code, without its trailing line ends; empty when none.
std::wstring system_error_text(int32_t code);

// Beeps and says whether the event was handled (Ctrl+C and closing do not end the process).
BOOL WINAPI console_ctrl_handler(DWORD event);

}  // namespace storage
}  // namespace tracecore
