// Where trace records go. The tracer hands every record to the current storage; a factory
// makes the storage for a trace mode.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tracecore {

// Trace modes: 1 off, 2 file appended, 3 file new each time, 4 console, 5 debugger output.
enum trace_mode_t : int32_t {
    trace_mode_none = 0,  // no storage could be made
    trace_mode_off = 1,
    trace_mode_file_append = 2,
    trace_mode_file_new = 3,
    trace_mode_console = 4,
    trace_mode_debugger = 5,
};

inline bool trace_mode_is_on(int32_t mode) { return mode >= trace_mode_file_append && mode <= trace_mode_debugger; }

namespace storage {

class outputstorageinterface_t {
public:
    virtual ~outputstorageinterface_t() = default;
    // One record: type letter ('U', 'E', '>', '<', 't', 'T', 'N'), its text and the current function.
    virtual void write(char type, const std::wstring& text, const std::string& function) = 0;
    // The end of a group of records written under one hold of the trace lock (a record with its
    // pending '>', date and time records); a storage that gathers the group writes it out here.
    virtual void end_group() {}
};

// Mode 1: records go nowhere.
class outputstoragenowhere_t final : public outputstorageinterface_t {
public:
    void write(char, const std::wstring&, const std::string&) override {}
};

// A new storage for the mode: 1 nowhere; 2 and 3 the trace file (created new when the tracer's
// mode is 3, else appended to); 4 the console; 5 the debugger output; none for any other mode.
std::unique_ptr<outputstorageinterface_t> create_trace_storage(int32_t mode);

// A factory that tests install in place of the one above; null restores it. Returns the previous.
using storage_factory_t = std::unique_ptr<outputstorageinterface_t> (*)(int32_t mode);
storage_factory_t set_storage_factory(storage_factory_t factory);

}  // namespace storage
}  // namespace tracecore
