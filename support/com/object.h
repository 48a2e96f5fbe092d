#pragma once
// COM objects: a base with the reference count, the wrappers that implement IUnknown (plain and
// aggregated), the interface-map helper and the creators.
//
// A class derives from object_root and from its interfaces, leaves IUnknown to the wrappers and
// answers its interfaces in internal_query_interface (the first entry is the object's identity):
//
//   class CThing : public hvcom::object_root, public IObjectWithSite, public IDispatch {
//   public:
//       HRESULT internal_query_interface(REFIID riid, void** object) noexcept
//       {
//           return hvcom::query_interface_map(riid, object,
//               { hvcom::iface<IObjectWithSite>(this), hvcom::iface<IDispatch>(this) });
//       }
//       ... interface methods; this->AddRef() / this->Release() reach the wrapper ...
//   };
//
//   hvcom::create_aggregatable<CThing>(outer, riid, &p);    // what the class factory calls
//   hvcom::com_object<CThing>* raw;                          // for code (and tests) inside the program
//   hvcom::com_object<CThing>::create_instance(&raw);        // refcount 0, add_ref it yourself
//
// Reference counting is single-threaded (apartment objects); the module lock is atomic. A live
// object (plain or aggregated) holds one module lock from construction to destruction.
#include "support/com/module.h"

#include <windows.h>
#include <unknwn.h>
#include <initializer_list>
#include <new>
#include <utility>

namespace hvcom {

class object_root {
public:
    // Count changes without deleting; the wrappers delete at 0.
    ULONG internal_add_ref() noexcept { return static_cast<ULONG>(++ref_count_); }
    ULONG internal_release() noexcept { return static_cast<ULONG>(--ref_count_); }
    LONG ref_count() const noexcept { return ref_count_; }

    // Run by the creators after construction (with the count held at 1) and by the wrappers
    // before destruction. Hide them in the class to do work that can fail or that needs
    // AddRef/Release.
    HRESULT final_construct() noexcept { return S_OK; }
    void final_release() noexcept {}

    // The controlling unknown while aggregated, else null.
    IUnknown* outer_unknown() const noexcept { return outer_; }

protected:
    object_root() noexcept = default;
    ~object_root() = default;
    object_root(const object_root&) = delete;
    object_root& operator=(const object_root&) = delete;

private:
    template <class>
    friend class contained_object;

    LONG ref_count_ = 0;
    IUnknown* outer_ = nullptr;
};

// One row of an interface map: the interface identifier and the object's pointer of that type.
struct interface_entry {
    const IID* iid;
    IUnknown* pointer;
};

template <class I, class T>
interface_entry iface(T* self) noexcept
{
    return { &__uuidof(I), static_cast<I*>(self) };
}
// For an identifier that an interface of another type answers (e.g. a dispinterface on IDispatch).
template <class I, class T>
interface_entry iface_as(REFIID iid, T* self) noexcept
{
    return { &iid, static_cast<I*>(self) };
}

// IID_IUnknown gives the first entry; otherwise the entry with that identifier, AddRef'ed.
// E_POINTER for a null out pointer; E_NOINTERFACE (out null) when no entry matches.
HRESULT query_interface_map(REFIID riid, void** object, std::initializer_list<interface_entry> map) noexcept;

// A plain object: IUnknown on its own count.
template <class Base>
class com_object final : public Base {
public:
    template <class... Args>
    explicit com_object(Args&&... args) : Base(std::forward<Args>(args)...)
    {
        module_lock();
    }
    ~com_object()
    {
        this->final_release();
        module_unlock();
    }

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override
    {
        return this->internal_query_interface(riid, object);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return this->internal_add_ref(); }
    STDMETHODIMP_(ULONG) Release() override
    {
        ULONG count = this->internal_release();
        if (count == 0)
            delete this;
        return count;
    }

    // Builds one object with count 0 after final_construct (E_OUTOFMEMORY when allocation fails,
    // E_FAIL when the constructor throws anything else, or final_construct's failure).
    static HRESULT create_instance(com_object** out) noexcept;
};

// The aggregated part: IUnknown goes to the controlling unknown.
template <class Base>
class contained_object final : public Base {
public:
    explicit contained_object(IUnknown* outer) : Base() { this->outer_ = outer; }

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override
    {
        return this->outer_->QueryInterface(riid, object);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return this->outer_->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return this->outer_->Release(); }
};

// An aggregated object: its own (non-delegating) IUnknown, the class's interfaces in the
// contained part.
template <class Base>
class com_agg_object final : public IUnknown {
public:
    explicit com_agg_object(IUnknown* outer) : contained_(outer) { module_lock(); }
    ~com_agg_object()
    {
        contained_.final_release();
        module_unlock();
    }

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown)) {
            *object = static_cast<IUnknown*>(this);
            AddRef();
            return S_OK;
        }
        return contained_.internal_query_interface(riid, object);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++ref_count_); }
    STDMETHODIMP_(ULONG) Release() override
    {
        ULONG count = static_cast<ULONG>(--ref_count_);
        if (count == 0)
            delete this;
        return count;
    }

    contained_object<Base>& contained() noexcept { return contained_; }
    LONG ref_count() const noexcept { return ref_count_; }

    static HRESULT create_instance(IUnknown* outer, com_agg_object** out) noexcept;

private:
    LONG ref_count_ = 0;
    contained_object<Base> contained_;
};

namespace detail {
// Runs final_construct with the count held, so AddRef/Release inside it cannot delete the object.
template <class Root>
HRESULT run_final_construct(Root& root) noexcept
{
    root.internal_add_ref();
    HRESULT hr = root.final_construct();
    root.internal_release();
    return hr;
}
HRESULT constructor_failure() noexcept;   // the HRESULT for the exception being handled
} // namespace detail

template <class Base>
HRESULT com_object<Base>::create_instance(com_object** out) noexcept
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    com_object* p = nullptr;
    try {
        p = new com_object();
    } catch (...) {
        return detail::constructor_failure();
    }
    HRESULT hr = detail::run_final_construct(static_cast<Base&>(*p));
    if (FAILED(hr)) {
        delete p;
        return hr;
    }
    *out = p;
    return S_OK;
}

template <class Base>
HRESULT com_agg_object<Base>::create_instance(IUnknown* outer, com_agg_object** out) noexcept
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!outer)
        return E_INVALIDARG;
    com_agg_object* p = nullptr;
    try {
        p = new com_agg_object(outer);
    } catch (...) {
        return detail::constructor_failure();
    }
    // The contained part's AddRef/Release reach the outer object, never this one.
    HRESULT hr = p->contained_.final_construct();
    if (FAILED(hr)) {
        delete p;
        return hr;
    }
    *out = p;
    return S_OK;
}

// Creates a plain object and hands out riid; the object is destroyed when that fails.
template <class T>
HRESULT create_plain(REFIID riid, void** object) noexcept
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    com_object<T>* p = nullptr;
    HRESULT hr = com_object<T>::create_instance(&p);
    if (FAILED(hr))
        return hr;
    p->AddRef();
    hr = p->QueryInterface(riid, object);
    p->Release();
    return hr;
}

// Creates an aggregated object for outer and hands out its non-delegating IUnknown: an outer
// object may ask for nothing else (CLASS_E_NOAGGREGATION).
template <class T>
HRESULT create_aggregated(IUnknown* outer, REFIID riid, void** object) noexcept
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown))
        return CLASS_E_NOAGGREGATION;
    com_agg_object<T>* p = nullptr;
    HRESULT hr = com_agg_object<T>::create_instance(outer, &p);
    if (FAILED(hr))
        return hr;
    p->AddRef();
    hr = p->QueryInterface(riid, object);
    p->Release();
    return hr;
}

// The creator of an aggregatable class: plain without an outer object, aggregated with one.
template <class T>
HRESULT create_aggregatable(IUnknown* outer, REFIID riid, void** object) noexcept
{
    return outer ? create_aggregated<T>(outer, riid, object) : create_plain<T>(riid, object);
}

} // namespace hvcom
