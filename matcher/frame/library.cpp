#include "matcher/frame/library.h"

#include <cstring>
#include <new>

#include <windows.h>

#include "matcher/configuration/context_settings.h"
#include "matcher/configuration/device_settings.h"
#include "matcher/configuration/edition.h"
#include "matcher/frame/mutex.h"
#include "matcher/configuration/registry_access.h"

namespace {

// Hides context addresses in handles.
constexpr uint32_t kHandleMask = 0x5BA1C0DEu;

// A context in the library's list (newest first).
struct context_node {
    MC_Context context;
    context_node* prev;
    context_node* next;
};

struct library_state {
    volatile LONG init_count = 0;
    HANDLE init_mutex = nullptr;  // never closed once created
    HANDLE list_mutex = nullptr;
    context_node* contexts = nullptr;
    int32_t enrolment_set_count = 0;
    MC_ScalarSettingInfo* scalar_table = nullptr;
    int scalar_count = 0;
    MC_MapSettingInfo* map_table = nullptr;
    int map_count = 0;
};

library_state g_lib;

int32_t handle_of(const context_node* node)
{
    return static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&node->context)) ^ kHandleMask);
}

// The init mutex, created once; two first calls at the same moment keep one of the two.
mc_result ensure_init_mutex()
{
    if (g_lib.init_mutex != nullptr)
        return MC_OK;
    HANDLE created;
    if (mc_result e = MU_CreateMutex(&created))
        return e;
    if (InterlockedCompareExchangePointer(&g_lib.init_mutex, created, nullptr) != nullptr)
        MU_TerminateMutex(created);
    return MC_OK;
}

void free_tables()
{
    delete[] g_lib.scalar_table;
    delete[] g_lib.map_table;
    g_lib.scalar_table = nullptr;
    g_lib.map_table = nullptr;
    g_lib.scalar_count = g_lib.map_count = 0;
}

// Unlinks and frees a context under the list mutex.
mc_result close_node(context_node* node)
{
    MU_MutexHold hold(g_lib.list_mutex);
    if (mc_failed(hold.result()))
        return hold.result();
    if (node->prev)
        node->prev->next = node->next;
    else
        g_lib.contexts = node->next;
    if (node->next)
        node->next->prev = node->prev;
    node->context.tag = 0;
    delete node;
    return hold.result() > 0 ? hold.result() : MC_OK;
}

// The node that a handle names, looked up under the list mutex.
mc_result find_node(int32_t handle, context_node** found)
{
    *found = nullptr;
    if (handle == 0 || static_cast<uint32_t>(handle) == kHandleMask)
        return MC_E_BAD_CONTEXT;
    const uintptr_t address = static_cast<uint32_t>(handle) ^ kHandleMask;
    MU_MutexHold hold(g_lib.list_mutex);
    if (mc_failed(hold.result()))
        return hold.result();
    for (context_node* node = g_lib.contexts; node; node = node->next)
        if (reinterpret_cast<uintptr_t>(&node->context) == address) {
            if (node->context.tag != MC_CONTEXT_TAG)
                return MC_E_BAD_CONTEXT;
            *found = node;
            return MC_OK;
        }
    return MC_E_BAD_CONTEXT;
}

}  // namespace

bool MC_isInitialized() { return g_lib.init_count > 0; }

const MC_ScalarSettingInfo* MC_scalarSettingTable(int* count)
{
    *count = g_lib.scalar_count;
    return g_lib.scalar_table;
}

const MC_MapSettingInfo* MC_mapSettingTable(int* count)
{
    *count = g_lib.map_count;
    return g_lib.map_table;
}

int32_t MC_enrolmentSetCount() { return g_lib.enrolment_set_count; }

mc_result MC_resolveHandle(int32_t handle, MC_Context** context)
{
    context_node* node;
    const mc_result r = find_node(handle, &node);
    *context = node ? &node->context : nullptr;
    return r;
}

mc_result HVMC_intInit()
{
    if (mc_result e = ensure_init_mutex())
        return e;
    MU_MutexHold hold(g_lib.init_mutex);
    if (mc_failed(hold.result()))
        return hold.result();
    if (InterlockedIncrement(&g_lib.init_count) != 1)
        return MC_OK;

    TK_setEditionFlags(TK_LIBRARY_EDITION_TYPE);
    mc_result failure = RA_init();
    if (!mc_failed(failure)) {
        failure = MC_OK;  // a warning of the registry start is not passed on
        g_lib.enrolment_set_count = 4;
        failure = MU_CreateMutex(&g_lib.list_mutex);
        if (!failure) {
            g_lib.contexts = nullptr;
            g_lib.scalar_table = new (std::nothrow) MC_ScalarSettingInfo[MC_SCALAR_SETTING_COUNT];
            g_lib.map_table = new (std::nothrow) MC_MapSettingInfo[MC_MAP_SETTING_COUNT];
            if (g_lib.scalar_table && g_lib.map_table) {
                std::memcpy(g_lib.scalar_table, MC_builtinScalarSettings, sizeof MC_builtinScalarSettings);
                std::memcpy(g_lib.map_table, MC_builtinMapSettings, sizeof MC_builtinMapSettings);
                g_lib.scalar_count = MC_SCALAR_SETTING_COUNT;
                g_lib.map_count = MC_MAP_SETTING_COUNT;
                return MC_OK;
            }
            failure = MC_E_OUTOFMEMORY;
            free_tables();
            MU_TerminateMutex(g_lib.list_mutex);
            g_lib.list_mutex = nullptr;
        }
        RA_terminate();
    }
    g_lib.enrolment_set_count = 0;
    InterlockedDecrement(&g_lib.init_count);
    return failure;
}

mc_result HVMC_intTerminate()
{
    if (g_lib.init_mutex == nullptr)
        return MC_W_NOT_INITIALIZED;
    MU_MutexHold hold(g_lib.init_mutex);
    if (mc_failed(hold.result()))
        return hold.result();
    if (g_lib.init_count == 0)
        return MC_W_NOT_INITIALIZED;
    if (InterlockedDecrement(&g_lib.init_count) > 0)
        return MC_OK;

    mc_result first_error = MC_OK;
    free_tables();
    while (g_lib.contexts) {
        const mc_result e = close_node(g_lib.contexts);
        if (mc_failed(e)) {
            first_error = e;
            break;
        }
    }
    g_lib.contexts = nullptr;
    if (g_lib.list_mutex) {
        const mc_result e = MU_TerminateMutex(g_lib.list_mutex);
        if (!first_error && mc_failed(e))
            first_error = e;
        g_lib.list_mutex = nullptr;
    }
    const mc_result e = RA_terminate();
    if (!first_error && mc_failed(e))
        first_error = e;
    g_lib.enrolment_set_count = 0;
    return first_error;
}

mc_result HVMC_intCreateContext(int32_t* handle)
{
    // The handle is cleared first, and the init count tested before anything else, as for
    // every export; a missing place for the handle is refused before a context is made.
    if (handle != nullptr)
        *handle = 0;
    if (!MC_isInitialized())
        return MC_E_NOT_INITIALIZED;
    if (handle == nullptr)
        return MC_E_INVALIDARG;
    context_node* node;
    {
        MU_MutexHold hold(g_lib.list_mutex);
        if (mc_failed(hold.result()))
            return hold.result();
        node = new (std::nothrow) context_node;
        if (node == nullptr)
            return MC_E_OUTOFMEMORY;
        std::memset(&node->context, 0, sizeof node->context);
        node->prev = nullptr;
        node->next = g_lib.contexts;
        if (g_lib.contexts)
            g_lib.contexts->prev = node;
        g_lib.contexts = node;
    }
    MC_Context& context = node->context;
    if (mc_result e = MA_intInitContext(context))
        return e;
    context.security_level = MC_DEFAULT_LEVEL;
    context.registration_device = context.verify_template_device = context.verify_probe_device = MC_NO_DEVICE;
    context.tag = MC_CONTEXT_TAG;
    context.level_set_by_caller = 0;
    context.settings_mode = MC_SETTINGS_FOR_REGISTRATION;
    *handle = handle_of(node);
    return MC_applyDeviceSettings(context, 0);
}

mc_result HVMC_intCloseContext(int32_t handle)
{
    if (!MC_isInitialized())
        return MC_E_NOT_INITIALIZED;
    context_node* node;
    if (mc_result e = find_node(handle, &node))
        return e;
    const mc_result r = close_node(node);
    return mc_failed(r) ? r : MC_OK;
}
