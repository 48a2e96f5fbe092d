#pragma once
// The in-process server's module object: lock count, object map, class objects and registration.
//
// One instance per process derives from hvcom::module_base (the plug-in's CPluginModule); its
// constructor sets hvcom::g_module. Every live COM object of the module and every
// IClassFactory::LockServer(TRUE) holds one lock (com_object / com_agg_object and the class
// factory do that), and so does every reference to a class factory held outside the module.
// DllCanUnloadNow answers from GetLockCount(). The plug-in's one class and its creator seam:
// module/extension_factory.h.
#include <windows.h>
#include <unknwn.h>
#include <cstddef>

namespace hvcom {

class registrar;

// Creates an object of one class: outer null = plain object, else aggregated (the class
// factory has already checked that an aggregated object is asked for IID_IUnknown).
using creator_function = HRESULT (*)(IUnknown* outer, REFIID riid, void** object);

// One creatable class of the module.
struct object_entry {
    const CLSID* clsid;
    creator_function create;
    UINT registry_resource;                 // id of its "REGISTRY" script resource; 0 = none
    void (*object_main)(bool starting);     // told when the module starts and stops; may be null
    IUnknown* class_factory;                // made on the first request and kept until term()
};

class module_base {
public:
    module_base() noexcept;
    virtual ~module_base();
    module_base(const module_base&) = delete;
    module_base& operator=(const module_base&) = delete;

    // Process attach: remembers the map and the instance, tells every entry that the module starts.
    HRESULT Init(object_entry* map, std::size_t count, HINSTANCE instance) noexcept;
    // Process detach: releases the kept class factories, tells every entry that the module stops.
    void Term() noexcept;

    // Atomic lock count of the server.
    LONG Lock() noexcept;
    LONG Unlock() noexcept;
    LONG GetLockCount() const noexcept;

    HINSTANCE GetModuleInstance() const noexcept { return instance_; }
    // Where string tables, menus and dialogs are loaded from (the module itself unless replaced).
    HINSTANCE GetResourceInstance() const noexcept;
    // Replaces the resource instance atomically; returns the old one.
    HINSTANCE SetResourceInstance(HINSTANCE resources) noexcept;

    // DllGetClassObject: the kept class factory of clsid, asked for riid.
    // E_POINTER for a null out pointer, CLASS_E_CLASSNOTAVAILABLE for a class not in the map.
    HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** object) noexcept;
    // DllCanUnloadNow: S_OK when the lock count is 0, else S_FALSE.
    HRESULT DllCanUnloadNow() const noexcept;
    // DllRegisterServer / DllUnregisterServer: every map entry's script, first failure returned.
    HRESULT RegisterServer() noexcept;
    HRESULT UnregisterServer() noexcept;
    // Runs one "REGISTRY" script of this module; replacements are "Module", "Module_Raw" and
    // whatever AddCommonRGSReplacements adds.
    HRESULT UpdateRegistryFromResource(UINT resource_id, bool do_register) noexcept;

    // Hook for module-wide replacements of the registration scripts.
    virtual HRESULT AddCommonRGSReplacements(registrar& r) noexcept { return S_OK; }

private:
    volatile LONG lock_count_ = 0;
    HINSTANCE instance_ = nullptr;
    HINSTANCE volatile resource_instance_ = nullptr;
    object_entry* map_ = nullptr;
    std::size_t map_count_ = 0;
    CRITICAL_SECTION factory_lock_;         // first creation of a class factory, from any tab thread
};

// The framework's module pointer: the process's module object, or null before it is built.
extern module_base* g_module;

// Lock and unlock of the process's module (no-ops while there is no module object, as in tests
// that build objects without one).
void module_lock() noexcept;
void module_unlock() noexcept;

} // namespace hvcom
