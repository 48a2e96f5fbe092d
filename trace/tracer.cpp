#include "trace/tracer.h"

#include <cwchar>
#include <memory>

namespace tracecore {
namespace {

// The current storage and the time of the last record, shared by all threads of the process.
struct emit_state_t {
    // Serialises records and storage replacement within the process; taken inside the
    // trace lock and outside the tracker's lock.
    critical_section_t lock;
    std::unique_ptr<storage::outputstorageinterface_t> storage;
    int32_t storage_mode = trace_mode_none;
    SYSTEMTIME last_time{};
};

emit_state_t& emit_state() {
    static emit_state_t state;
    return state;
}

tracer_t* g_tracer = nullptr;
bool g_tracer_gone = false;
const clock_source_t* volatile g_clock = nullptr;  // the system's

realtracer_t& tracer_instance() {
    static realtracer_t tracer;
    return tracer;
}

// The tracer exists before the library's entry point runs.
const bool g_tracer_made_at_load = (current_tracer(), true);

bool same_date(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return a.wDay == b.wDay && a.wYear == b.wYear && a.wMonth == b.wMonth;
}

bool same_time(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return a.wMilliseconds == b.wMilliseconds && a.wSecond == b.wSecond && a.wMinute == b.wMinute &&
           a.wHour == b.wHour;
}

std::wstring date_text(const SYSTEMTIME& time) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%02d/%02d/%02d", time.wMonth, time.wDay, time.wYear % 100);
    return text;
}

std::wstring time_text(const SYSTEMTIME& time) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%02d:%02d:%02d.%03d", time.wHour, time.wMinute, time.wSecond, time.wMilliseconds);
    return text;
}

// Holds the trace lock for one record; an abandoned lock counts as held.
class held_trace_lock_t {
public:
    explicit held_trace_lock_t(trace_lock_t& lock) : lock_(lock), result_(lock.acquire()) {}
    ~held_trace_lock_t() {
        if (result_ == trace_lock_t::wait_result::owned)
            lock_.release();
    }
    held_trace_lock_t(const held_trace_lock_t&) = delete;
    held_trace_lock_t& operator=(const held_trace_lock_t&) = delete;
    // False when another process held the lock too long: the record is dropped.
    bool may_write() const { return result_ != trace_lock_t::wait_result::timed_out; }

private:
    trace_lock_t& lock_;
    trace_lock_t::wait_result result_;
};

}  // namespace

tracer_t::tracer_t() : lock(trace_lock_name()) {}

tracer_t::~tracer_t() = default;

realtracer_t::realtracer_t() {
    // Built before the tracer is in use, so that they outlive it.
    emit_state();
    trace_config_lock();
    g_tracer = this;
    refresh_trace_config(*this);
}

realtracer_t::~realtracer_t() {
    g_tracer = nullptr;
    g_tracer_gone = true;
    emit_state_t& state = emit_state();
    scoped_lock_t hold(state.lock);
    state.storage.reset();
    state.storage_mode = trace_mode_none;
}

tracer_t* current_tracer() noexcept {
    tracer_t* tracer = g_tracer;
    if (tracer || g_tracer_gone)
        return tracer;
    return &tracer_instance();
}

void trace_emit(const SYSTEMTIME& time, char type, const std::wstring& text, const std::string& function) {
    emit_state_t& state = emit_state();
    if (!state.storage) {
        tracer_t* tracer = current_tracer();
        const int32_t mode = tracer ? tracer->trace_mode() : trace_mode_none;
        state.storage = storage::create_trace_storage(mode);
        state.storage_mode = state.storage ? mode : trace_mode_none;
        if (!state.storage)
            return;
    }
    if (!same_date(time, state.last_time)) {
        state.storage->write('t', date_text(time), function);
        state.storage->write('T', time_text(time), function);
    } else if (!same_time(time, state.last_time)) {
        state.storage->write('T', time_text(time), function);
    }
    state.last_time = time;
    state.storage->write(type, text, function);
}

void trace_write(char type, const std::wstring& text) {
    // Enter records are written by the call-scope tracker only.
    if (type == '>')
        return;
    tracer_t* tracer = current_tracer();
    if (!tracer)
        return;
    // A '<' whose '>' was never written needs no lock: only this thread prints its own frames.
    if (type == '<' && !tracer->callstack.top_printed())
        return;
    held_trace_lock_t held(tracer->lock);
    if (!held.may_write())
        return;
    emit_state_t& state = emit_state();
    scoped_lock_t hold(state.lock);
    if (type == '<' && !tracer->callstack.top_printed())
        return;
    record_time_t now;
    now.ticks = read_tick_count();
    read_local_time(now.local);
    if (type != '<')
        tracer->callstack.flush_pending(now);
    trace_emit(now.local, type, text, tracer->callstack.current_function());
    if (state.storage)
        state.storage->end_group();
}

void replace_trace_storage() {
    tracer_t* tracer = current_tracer();
    if (!tracer)
        return;
    const int32_t mode = tracer->trace_mode();
    emit_state_t& state = emit_state();
    // A new file storage looks at the file's size and writes its header or session record in turn
    // with the other processes that append to the same file. Taken before the writers' lock, in
    // the order the writers take the two; after a time-out the storage is made all the same.
    held_trace_lock_t held(tracer->lock);
    // Under the same lock as the writers, so no record is using the storage being replaced.
    scoped_lock_t hold(state.lock);
    if (mode == state.storage_mode)
        return;
    state.storage.reset();
    state.storage = storage::create_trace_storage(mode);
    state.storage_mode = state.storage ? mode : trace_mode_none;
}

int32_t current_storage_mode() {
    emit_state_t& state = emit_state();
    scoped_lock_t hold(state.lock);
    return state.storage_mode;
}

void set_clock_source(const clock_source_t* source) { g_clock = source; }

void read_local_time(SYSTEMTIME& time) {
    const clock_source_t* clock = g_clock;
    if (clock && clock->local_time)
        clock->local_time(&time);
    else
        GetLocalTime(&time);
}

DWORD read_tick_count() {
    const clock_source_t* clock = g_clock;
    return clock && clock->tick_count ? clock->tick_count() : GetTickCount();
}

}  // namespace tracecore
