// Reading the trace configuration, the 30-second refresh and the mode the tests may pin.
#include "trace/trace_config.h"

#include <ctime>

#include "support/paths.h"
#include "support/text.h"
#include "trace/trace_file_cleanup.h"
#include "trace/trace_file_name.h"
#include "trace/trace_registry.h"
#include "trace/tracer.h"

namespace tracecore {
namespace {

constexpr wchar_t value_tavtrace[] = L"TavTrace";
constexpr wchar_t value_trace_to_file[] = L"TraceToFile";
constexpr wchar_t value_new_file_always[] = L"NewFileAlways";

// A mode pinned by a test in place of the registry; 0 when none.
volatile LONG g_pinned_mode = 0;

// The local midnight that starts t's day; the smallest time when it cannot be worked out.
__time64_t local_midnight(__time64_t t) {
    const __time64_t never = static_cast<__time64_t>(1) << 63;
    const struct tm* local = _localtime64(&t);
    if (!local)
        return never;
    struct tm day = *local;
    day.tm_hour = 0;
    day.tm_min = 0;
    day.tm_sec = 0;
    day.tm_isdst = -1;
    const __time64_t midnight = _mktime64(&day);
    return midnight == -1 ? never : midnight;
}

// Whether a value name of the subkey equals the component, without regard to case.
bool lists_component(HKEY tracing_key, const wchar_t* subkey_name, const std::wstring& component) {
    win::unique_hkey subkey;
    if (RegOpenKeyExW(tracing_key, subkey_name, 0, KEY_READ, subkey.put()) != ERROR_SUCCESS)
        return false;
    const std::wstring wanted = lower_wide(component);
    for (DWORD index = 0;; ++index) {
        wchar_t name[260];
        DWORD length = 260;
        if (RegEnumValueW(subkey.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return false;  // no more values, or a name that does not fit
        if (lower_wide(std::wstring(name, length)) == wanted)
            return true;
    }
}

}  // namespace

critical_section_t& trace_config_lock() {
    static critical_section_t lock;
    return lock;
}

int32_t days_until(uint32_t seconds_since_1970) {
    const __time64_t then = local_midnight(static_cast<__time64_t>(seconds_since_1970));
    const __time64_t today = local_midnight(_time64(nullptr));
    if (then <= today)
        return 0;
    return static_cast<int32_t>((then - today) / 86400);
}

bool tavtrace_active(HKEY tracing_key) {
    const dword_value_t value = read_dword_value(tracing_key, value_tavtrace);
    if (value.state == dword_value_t::dword && value.value == 1)
        return true;
    const uint32_t expiry = value.state == dword_value_t::dword ? value.value : 0;
    return days_until(expiry) > 0;
}

std::wstring own_component_name() {
    std::wstring name;
    split_dir_file(get_module_file_name(this_module()), nullptr, &name);
    name = strip_extension(name);
    return name.size() > 255 ? name.substr(0, 255) : name;
}

bool trace_component_enabled(HKEY tracing_key, const std::wstring& component) {
    if (!tracing_key || !lists_component(tracing_key, L"ComponentsNOT", component))
        return true;
    return lists_component(tracing_key, L"Components", component);
}

bool trace_component_enabled() {
    const win::unique_hkey key = open_tracing_key(KEY_READ);
    return trace_component_enabled(key.get(), own_component_name());
}

bool debugger_present() {
    static const bool present = [] {
        // Kernel32 is in every process: looking it up loads nothing.
        const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
        using is_debugger_present_t = BOOL(WINAPI*)();
        const auto function = kernel ? reinterpret_cast<is_debugger_present_t>(reinterpret_cast<void*>(
                                           GetProcAddress(kernel, "IsDebuggerPresent")))
                                     : nullptr;
        return function && function() != FALSE;
    }();
    return present;
}

int32_t read_trace_mode() {
    const win::unique_hkey key = open_tracing_key(KEY_READ);
    if (!key || !tavtrace_active(key.get()) || !trace_component_enabled(key.get(), own_component_name()))
        return trace_mode_off;
    if (read_dword_or(key.get(), value_trace_to_file, 1) != 0)
        return read_dword_or(key.get(), value_new_file_always, 1) != 0 ? trace_mode_file_new : trace_mode_file_append;
    return debugger_present() ? trace_mode_debugger : trace_mode_console;
}

namespace {

// Steps of the refresh once it is due.
void read_configuration(tracer_t& tracer, DWORD now) {
    const int32_t mode = tracer.trace_mode();
    if (mode != tracer.mode) {
        scoped_lock_t hold(trace_config_lock());
        InterlockedExchange(&tracer.mode, mode);
        replace_trace_storage();
        InterlockedExchange(&tracer.next_refresh_tick, 0);
    }
    InterlockedExchange(&tracer.next_refresh_tick, static_cast<LONG>(now + trace_refresh_interval_ms));
    if (g_pinned_mode != 0)
        return;  // a test decides the mode; the registry switch is not looked at
    bool switch_on;
    {
        const win::unique_hkey key = open_tracing_key(KEY_READ);
        switch_on = tavtrace_active(key.get());
    }
    if (!switch_on)
        delete_trace_files_at_reboot(tracer.trace_expired());
}

}  // namespace

void refresh_trace_config(tracer_t& tracer) { refresh_trace_config(tracer, read_tick_count()); }

void refresh_trace_config(tracer_t& tracer, DWORD now) {
    const DWORD next = static_cast<DWORD>(tracer.next_refresh_tick);
    // Due when never read, or once the tick count passed the mark (also across its wrap).
    if (next != 0 && static_cast<LONG>(now - next) <= 0)
        return;
    // Runs inside trace_enter: the caller's last error survives the registry reads.
    const DWORD last_error = GetLastError();
    read_configuration(tracer, now);
    SetLastError(last_error);
}

std::wstring realtracer_t::trace_file_name() { return read_trace_file_name(true); }

bool realtracer_t::trace_expired() {
    const win::unique_hkey key = open_tracing_key(KEY_READ | KEY_SET_VALUE);
    if (!key) {
        // No right to write the key: the switch stays, but it still counts as found.
        const win::unique_hkey readable = open_tracing_key(KEY_READ);
        return read_dword_value(readable.get(), value_tavtrace).state == dword_value_t::dword;
    }
    if (read_dword_value(key.get(), value_tavtrace).state != dword_value_t::dword)
        return false;
    RegDeleteValueW(key.get(), value_tavtrace);
    return true;
}

int32_t realtracer_t::trace_mode() {
    const LONG pinned = g_pinned_mode;
    return pinned != 0 ? pinned : read_trace_mode();
}

void set_trace_mode(int32_t mode) {
    InterlockedExchange(&g_pinned_mode, mode);
    tracer_t* tracer = current_tracer();
    if (!tracer || tracer->mode == mode)
        return;
    scoped_lock_t hold(trace_config_lock());
    InterlockedExchange(&tracer->mode, mode);
    replace_trace_storage();
}

void clear_trace_mode_override() {
    InterlockedExchange(&g_pinned_mode, 0);
    refresh_trace_config_now();
}

void refresh_trace_config_now() {
    if (tracer_t* tracer = current_tracer())
        InterlockedExchange(&tracer->next_refresh_tick, 0);
}

}  // namespace tracecore
