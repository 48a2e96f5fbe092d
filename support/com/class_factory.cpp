#include "support/com/class_factory.h"

namespace hvcom {

class_factory::class_factory(creator_function create) noexcept : create_(create)
{
    InitializeCriticalSection(&lock_);
}

class_factory::~class_factory()
{
    DeleteCriticalSection(&lock_);
}

STDMETHODIMP class_factory::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) class_factory::AddRef()
{
    EnterCriticalSection(&lock_);
    LONG count = ++ref_count_;
    if (count == 2)
        module_lock();
    LeaveCriticalSection(&lock_);
    return static_cast<ULONG>(count);
}

STDMETHODIMP_(ULONG) class_factory::Release()
{
    EnterCriticalSection(&lock_);
    LONG count = --ref_count_;
    if (count == 1)
        module_unlock();
    LeaveCriticalSection(&lock_);
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

STDMETHODIMP class_factory::CreateInstance(IUnknown* outer, REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (outer && !IsEqualIID(riid, IID_IUnknown))
        return CLASS_E_NOAGGREGATION;
    if (!create_)
        return E_UNEXPECTED;
    try {
        return create_(outer, riid, object);
    } catch (...) {
        *object = nullptr;
        return E_FAIL;
    }
}

STDMETHODIMP class_factory::LockServer(BOOL lock)
{
    if (lock)
        module_lock();
    else
        module_unlock();
    return S_OK;
}

} // namespace hvcom
