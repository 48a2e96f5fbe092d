#include "support/settings_call_guard.h"

#include <cstring>

#include "trace/trace.h"

// An exception of another compiler's code cannot be caught with our C++ exceptions (DWARF
// unwinding on i686): the library's exceptions arrive as structured exceptions, so the call is
// wrapped in a registration record of our own on the thread's exception chain (fs:[0]).

namespace {

// Visual C++ C++ exceptions: the exception code, the record's parameters and the 32-bit
// layout of the type information that travels with the thrown object.
constexpr DWORD msvc_cpp_exception = 0xE06D7363;

struct msvc_type_descriptor_t {
    const void* vftable;
    void* spare;
    char name[1];
};
struct msvc_catchable_type_t {
    unsigned properties;
    const msvc_type_descriptor_t* type;
    int mdisp, pdisp, vdisp;  // where the base lies in the thrown object
    int size;
    const void* copy_function;
};
struct msvc_catchable_type_array_t {
    int count;
    const msvc_catchable_type_t* types[1];
};
using msvc_destructor_t = void(__attribute__((thiscall)) *)(void* object);
struct msvc_throw_info_t {
    unsigned attributes;
    msvc_destructor_t destructor;
    const void* forward_compat;
    const msvc_catchable_type_array_t* catchable_types;
};

bool is_msvc_cpp_exception(const EXCEPTION_RECORD* record)
{
    if (record->ExceptionCode != msvc_cpp_exception || record->NumberParameters < 3)
        return false;
    const ULONG_PTR magic = record->ExceptionInformation[0];
    return (magic == 0x19930520 || magic == 0x19930521 || magic == 0x19930522) &&
           record->ExceptionInformation[1] && record->ExceptionInformation[2];
}

// The HRESULT carried by a _com_error (after its virtual-table pointer) or a CAtlException
// (its only member); E_UNEXPECTED for everything else.
HRESULT result_of(const EXCEPTION_RECORD* record)
{
    if (!is_msvc_cpp_exception(record))
        return E_UNEXPECTED;
    const char* object = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
    const auto* info = reinterpret_cast<const msvc_throw_info_t*>(record->ExceptionInformation[2]);
    const msvc_catchable_type_array_t* types = info->catchable_types;
    if (!types)
        return E_UNEXPECTED;
    for (int i = 0; i < types->count; ++i) {
        const msvc_catchable_type_t* type = types->types[i];
        if (!type || !type->type || type->pdisp >= 0)
            continue;  // a virtual base is never one of the two
        const char* base = object + type->mdisp;
        if (std::strcmp(type->type->name, ".?AV_com_error@@") == 0)
            return *reinterpret_cast<const HRESULT*>(base + sizeof(void*));
        if (std::strcmp(type->type->name, ".?AVCAtlException@ATL@@") == 0)
            return *reinterpret_cast<const HRESULT*>(base);
    }
    return E_UNEXPECTED;
}

// What a catch block does at its end: destroy the thrown object.
void destroy_thrown_object(const EXCEPTION_RECORD* record)
{
    if (!is_msvc_cpp_exception(record))
        return;
    const auto* info = reinterpret_cast<const msvc_throw_info_t*>(record->ExceptionInformation[2]);
    if (info->destructor)
        info->destructor(reinterpret_cast<void*>(record->ExceptionInformation[1]));
}

struct guard_frame_t {
    guard_frame_t* next;  // the registration record: next record and handler
    void* handler;
    void* resume[5];      // __builtin_setjmp buffer
    HRESULT result;
    bool faulted;         // a structured exception that is not a C++ exception
};

// Set once the library faulted (an access violation and the like, not an exception it threw on
// purpose): its state, and any lock it held, can no longer be trusted, so it is not entered again.
volatile LONG g_library_retired = 0;

// RtlUnwind runs the unwind handlers of the frames above ours (the library's) and leaves our
// record at the head of the chain. It does not preserve ebx, esi, edi and ebp, so it is called
// from assembly that saves them.
void unwind_to(guard_frame_t* frame, EXCEPTION_RECORD* record)
{
    void* rtl_unwind = reinterpret_cast<void*>(&RtlUnwind);
    asm volatile(
        "pushl %%ebp\n\t"
        "pushl %%ebx\n\t"
        "pushl %%esi\n\t"
        "pushl %%edi\n\t"
        "pushl $0\n\t"   // return value
        "pushl %1\n\t"   // exception record
        "pushl $1f\n\t"  // target address
        "pushl %0\n\t"   // target frame
        "call *%2\n"
        "1:\n\t"
        "popl %%edi\n\t"
        "popl %%esi\n\t"
        "popl %%ebx\n\t"
        "popl %%ebp\n\t"
        :
        : "a"(frame), "c"(record), "d"(rtl_unwind)
        : "memory", "cc");
}

extern "C" EXCEPTION_DISPOSITION __cdecl settings_guard_handler(EXCEPTION_RECORD* record, void* establisher,
                                                                CONTEXT*, void*)
{
    if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND))
        return ExceptionContinueSearch;
    auto* frame = static_cast<guard_frame_t*>(establisher);
    frame->result = result_of(record);
    frame->faulted = !is_msvc_cpp_exception(record);
    unwind_to(frame, record);
    destroy_thrown_object(record);
    __builtin_longjmp(frame->resume, 1);
}

// The head of the thread's exception registration chain.
void* chain_head() noexcept
{
    void* head;
    asm volatile("movl %%fs:0, %0" : "=r"(head));
    return head;
}
void set_chain_head(void* head) noexcept { asm volatile("movl %0, %%fs:0" : : "r"(head) : "memory"); }

}  // namespace

__attribute__((noinline)) HRESULT call_settings_function(settings_api_t::function_t function,
                                                        settings_request_t* request) noexcept
{
    if (!function)
        return E_NOTIMPL;
    if (g_library_retired)
        return E_UNEXPECTED;
    volatile guard_frame_t frame;
    frame.handler = reinterpret_cast<void*>(&settings_guard_handler);
    frame.next = static_cast<guard_frame_t*>(chain_head());
    frame.result = E_UNEXPECTED;
    frame.faulted = false;
    if (__builtin_setjmp(const_cast<void**>(frame.resume)) == 0) {
        set_chain_head(const_cast<guard_frame_t*>(&frame));
        frame.result = function(request);
        asm volatile("" ::: "memory");
    }
    // Normal return or the handler's jump: take our record off the chain.
    set_chain_head(frame.next);
    if (frame.faulted && InterlockedExchange(&g_library_retired, 1) == 0)
        trace_error("settings library faulted; it is not called again", frame.result);
    return frame.result;
}

bool settings_library_retired() noexcept { return g_library_retired != 0; }
