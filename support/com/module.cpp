#include "support/com/module.h"

#include "support/com/class_factory.h"
#include "support/com/registrar.h"

#include <new>
#include <string>

namespace hvcom {

module_base* g_module = nullptr;

void module_lock() noexcept
{
    if (g_module)
        g_module->Lock();
}

void module_unlock() noexcept
{
    if (g_module)
        g_module->Unlock();
}

module_base::module_base() noexcept
{
    InitializeCriticalSection(&factory_lock_);
    g_module = this;
}

module_base::~module_base()
{
    if (g_module == this)
        g_module = nullptr;
    DeleteCriticalSection(&factory_lock_);
}

HRESULT module_base::Init(object_entry* map, std::size_t count, HINSTANCE instance) noexcept
{
    map_ = map;
    map_count_ = map ? count : 0;
    instance_ = instance;
    SetResourceInstance(instance);
    for (std::size_t i = 0; i < map_count_; ++i) {
        if (map_[i].object_main)
            map_[i].object_main(true);
    }
    return S_OK;
}

void module_base::Term() noexcept
{
    for (std::size_t i = 0; i < map_count_; ++i) {
        EnterCriticalSection(&factory_lock_);
        IUnknown* factory = map_[i].class_factory;
        map_[i].class_factory = nullptr;
        LeaveCriticalSection(&factory_lock_);
        if (factory)
            factory->Release();
        if (map_[i].object_main)
            map_[i].object_main(false);
    }
    map_ = nullptr;
    map_count_ = 0;
}

LONG module_base::Lock() noexcept
{
    return InterlockedIncrement(&lock_count_);
}

LONG module_base::Unlock() noexcept
{
    return InterlockedDecrement(&lock_count_);
}

LONG module_base::GetLockCount() const noexcept
{
    return lock_count_;
}

HINSTANCE module_base::GetResourceInstance() const noexcept
{
    return resource_instance_;
}

HINSTANCE module_base::SetResourceInstance(HINSTANCE resources) noexcept
{
    return static_cast<HINSTANCE>(InterlockedExchangePointer(
        reinterpret_cast<PVOID volatile*>(&resource_instance_), resources));
}

HRESULT module_base::GetClassObject(REFCLSID clsid, REFIID riid, void** object) noexcept
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    for (std::size_t i = 0; i < map_count_; ++i) {
        object_entry& entry = map_[i];
        if (!IsEqualCLSID(clsid, *entry.clsid))
            continue;
        EnterCriticalSection(&factory_lock_);
        if (!entry.class_factory)
            entry.class_factory = new (std::nothrow) class_factory(entry.create);
        IUnknown* factory = entry.class_factory;
        // Held for the query, so a concurrent Term cannot free it under us.
        if (factory)
            factory->AddRef();
        LeaveCriticalSection(&factory_lock_);
        if (!factory)
            return E_OUTOFMEMORY;
        HRESULT hr = factory->QueryInterface(riid, object);
        factory->Release();
        return hr;
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT module_base::DllCanUnloadNow() const noexcept
{
    return GetLockCount() == 0 ? S_OK : S_FALSE;
}

HRESULT module_base::RegisterServer() noexcept
{
    for (std::size_t i = 0; i < map_count_; ++i) {
        if (!map_[i].registry_resource)
            continue;
        HRESULT hr = UpdateRegistryFromResource(map_[i].registry_resource, true);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT module_base::UnregisterServer() noexcept
{
    for (std::size_t i = 0; i < map_count_; ++i) {
        if (!map_[i].registry_resource)
            continue;
        HRESULT hr = UpdateRegistryFromResource(map_[i].registry_resource, false);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

namespace {
// The full path of a module, however long.
HRESULT module_path(HINSTANCE instance, std::wstring& path)
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(instance, &buffer[0], static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return HRESULT_FROM_WIN32(GetLastError());
        if (length < buffer.size()) {
            buffer.resize(length);
            path = buffer;
            return S_OK;
        }
        if (buffer.size() >= 32768)
            return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
        buffer.resize(buffer.size() * 2);
    }
}
} // namespace

HRESULT module_base::UpdateRegistryFromResource(UINT resource_id, bool do_register) noexcept
{
    try {
        std::wstring path;
        HRESULT hr = module_path(instance_, path);
        if (FAILED(hr))
            return hr;
        registrar r;
        hr = r.AddReplacement(L"Module", path.c_str());
        if (SUCCEEDED(hr))
            hr = r.AddReplacement(L"Module_Raw", path.c_str());
        if (SUCCEEDED(hr))
            hr = AddCommonRGSReplacements(r);
        if (FAILED(hr))
            return hr;
        return r.ResourceRegister(instance_, resource_id, L"REGISTRY", do_register);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

} // namespace hvcom
