// Stand-in of the product's settings library Hvtset.dll: keeps name/text pairs in memory and
// can be told to fail, to answer a null text, or to raise exceptions the way a library built
// with Visual C++ raises them (structured exceptions with the compiler's C++ type information),
// from inside a frame of its own whose unwinding the caller must run.
//
// As strict as the real library about the record: size 12, a real BSTR name, and for a query an
// out slot that holds null. Unknown names answer HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND).
#include <cstdint>
#include <cwchar>
#include <map>
#include <string>

#include <windows.h>
#include <oleauto.h>

#include "tests/standins/hvtset/hvtset_standin.h"

namespace {

struct request_t {
    uint32_t cb;
    BSTR name;
    void* value;  // query: BSTR*, set: BSTR
};

class lock_t {
public:
    lock_t() { InitializeCriticalSection(&section_); }
    ~lock_t() { DeleteCriticalSection(&section_); }
    CRITICAL_SECTION section_;
};

class hold_t {
public:
    explicit hold_t(lock_t& lock) : lock_(lock) { EnterCriticalSection(&lock_.section_); }
    ~hold_t() { LeaveCriticalSection(&lock_.section_); }

private:
    lock_t& lock_;
};

lock_t g_lock;
std::map<std::wstring, std::wstring> g_values;
volatile LONG g_behaviour = hvtset_standin::answer;
volatile LONG g_code = E_FAIL;
hvtset_standin::counters_t g_counters = {};

// --- Visual C++ exception records (32-bit layout) ---
constexpr DWORD msvc_cpp_exception = 0xE06D7363;

struct type_descriptor_t {
    const void* vftable;
    void* spare;
    char name[32];
};
struct catchable_type_t {
    unsigned properties;
    const type_descriptor_t* type;
    int mdisp, pdisp, vdisp;
    int size;
    const void* copy_function;
};
struct catchable_type_array_t {
    int count;
    const catchable_type_t* types[1];
};
struct throw_info_t {
    unsigned attributes;
    void(__attribute__((thiscall)) * destructor)(void*);
    const void* forward_compat;
    const catchable_type_array_t* catchable_types;
};

// The shapes of _com_error and std::exception objects of that compiler.
struct com_error_object_t {
    const void* vftable;
    HRESULT code;
    void* error_info;
    wchar_t* message;
};
struct std_exception_object_t {
    const void* vftable;
    const char* what;
    bool do_free;
};

const void* const g_fake_vftable[2] = {nullptr, nullptr};

void __attribute__((thiscall)) destroy_exception_object(void*) { InterlockedDecrement(&g_counters.live_exceptions); }

const type_descriptor_t com_error_type = {g_fake_vftable, nullptr, ".?AV_com_error@@"};
const catchable_type_t com_error_catchable = {0, &com_error_type, 0, -1, 0, sizeof(com_error_object_t), nullptr};
const catchable_type_array_t com_error_types = {1, {&com_error_catchable}};
const throw_info_t com_error_throw = {0, &destroy_exception_object, nullptr, &com_error_types};

const type_descriptor_t std_exception_type = {g_fake_vftable, nullptr, ".?AVexception@std@@"};
const catchable_type_t std_exception_catchable = {0, &std_exception_type, 0, -1, 0, sizeof(std_exception_object_t),
                                                  nullptr};
const catchable_type_array_t std_exception_types = {1, {&std_exception_catchable}};
const throw_info_t std_exception_throw = {0, &destroy_exception_object, nullptr, &std_exception_types};

__attribute__((noinline)) void raise_msvc(void* object, const throw_info_t* info)
{
    InterlockedIncrement(&g_counters.live_exceptions);
    const ULONG_PTR arguments[3] = {0x19930520, reinterpret_cast<ULONG_PTR>(object), reinterpret_cast<ULONG_PTR>(info)};
    RaiseException(msvc_cpp_exception, EXCEPTION_NONCONTINUABLE, 3, arguments);
}

__attribute__((noinline)) void throw_com_error(HRESULT code)
{
    com_error_object_t error = {g_fake_vftable, code, nullptr, nullptr};
    raise_msvc(&error, &com_error_throw);
}

__attribute__((noinline)) void throw_std_exception()
{
    std_exception_object_t error = {g_fake_vftable, "settings store broken", false};
    raise_msvc(&error, &std_exception_throw);
}

// --- a frame of the library with cleanup: its handler runs when the caller unwinds it ---
struct frame_record_t {
    frame_record_t* next;
    void* handler;
};

extern "C" EXCEPTION_DISPOSITION __cdecl standin_frame_handler(EXCEPTION_RECORD* record, void*, CONTEXT*, void*)
{
    if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND))
        InterlockedIncrement(&g_counters.unwound_frames);
    return ExceptionContinueSearch;  // the library catches nothing itself
}

void* chain_head()
{
    void* head;
    asm volatile("movl %%fs:0, %0" : "=r"(head));
    return head;
}
void set_chain_head(void* head) { asm volatile("movl %0, %%fs:0" : : "r"(head) : "memory"); }

bool valid_name(BSTR name) { return name && SysStringLen(name) == std::wcslen(name); }

// Raises, faults or fails as told; false when the call should go on normally.
bool misbehave(HRESULT& result)
{
    switch (g_behaviour) {
    case hvtset_standin::fail:
        result = g_code;
        return true;
    case hvtset_standin::throw_com_error:
        throw_com_error(g_code);
        break;
    case hvtset_standin::throw_other:
        throw_std_exception();
        break;
    case hvtset_standin::access_violation:
        *static_cast<volatile int*>(nullptr) = 1;
        break;
    default:
        break;
    }
    return false;
}

HRESULT query_body(request_t* request)
{
    HRESULT result = S_OK;
    if (misbehave(result))
        return result;
    BSTR* out = static_cast<BSTR*>(request->value);
    if (g_behaviour == hvtset_standin::null_text) {
        *out = nullptr;
        return S_OK;
    }
    hold_t hold(g_lock);
    const auto found = g_values.find(std::wstring(request->name, SysStringLen(request->name)));
    if (found == g_values.end())
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    *out = SysAllocStringLen(found->second.data(), static_cast<UINT>(found->second.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT set_body(request_t* request)
{
    HRESULT result = S_OK;
    if (misbehave(result))
        return result;
    const BSTR value = static_cast<BSTR>(request->value);
    hold_t hold(g_lock);
    g_values[std::wstring(request->name, SysStringLen(request->name))] =
        value ? std::wstring(value, SysStringLen(value)) : std::wstring();
    return S_OK;
}

__attribute__((noinline)) HRESULT in_library_frame(HRESULT (*body)(request_t*), request_t* request)
{
    volatile frame_record_t frame;
    frame.handler = reinterpret_cast<void*>(&standin_frame_handler);
    frame.next = static_cast<frame_record_t*>(chain_head());
    set_chain_head(const_cast<frame_record_t*>(&frame));
    HRESULT result;
    try {
        result = body(request);
    } catch (...) {
        result = E_OUTOFMEMORY;  // only the store's allocations throw
    }
    set_chain_head(frame.next);
    return result;
}

}  // namespace

extern "C" {

HRESULT WINAPI api_settings_query(request_t* request)
{
    InterlockedIncrement(&g_counters.queries);
    if (!request || request->cb != sizeof(request_t) || !valid_name(request->name) || !request->value ||
        *static_cast<BSTR*>(request->value) != nullptr) {
        InterlockedIncrement(&g_counters.bad_requests);
        return E_INVALIDARG;
    }
    return in_library_frame(&query_body, request);
}

HRESULT WINAPI api_settings_set(request_t* request)
{
    InterlockedIncrement(&g_counters.sets);
    if (!request || request->cb != sizeof(request_t) || !valid_name(request->name)) {
        InterlockedIncrement(&g_counters.bad_requests);
        return E_INVALIDARG;
    }
    return in_library_frame(&set_body, request);
}

void WINAPI standin_reset()
{
    hold_t hold(g_lock);
    g_values.clear();
    g_behaviour = hvtset_standin::answer;
    g_code = E_FAIL;
    g_counters = {};
}

void WINAPI standin_store(const wchar_t* name, const wchar_t* value)
{
    if (!name)
        return;
    hold_t hold(g_lock);
    try {
        if (value)
            g_values[name] = value;
        else
            g_values.erase(name);
    } catch (...) {
    }
}

void WINAPI standin_behave(LONG behaviour, HRESULT code)
{
    InterlockedExchange(&g_code, code);
    InterlockedExchange(&g_behaviour, behaviour);
}

void WINAPI standin_counters(hvtset_standin::counters_t* counters)
{
    hold_t hold(g_lock);
    if (counters)
        *counters = g_counters;
}

}  // extern "C"
