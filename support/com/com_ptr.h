#pragma once
// Reference-counted COM interface pointer: one owner of one reference.
//
//   hvcom::com_ptr<IWebBrowser2> browser;
//   HRESULT hr = site.query(browser);            // QueryInterface by __uuidof
//   hr = browser->get_Document(&document);       // operator& releases first
//   if (hvcom::same_object(a, b)) ...            // COM identity through IUnknown
#include <windows.h>
#include <unknwn.h>
#include <cstddef>
#include <memory>
#include <utility>

namespace hvcom {

template <class T>
class com_ptr {
public:
    com_ptr() noexcept = default;
    com_ptr(std::nullptr_t) noexcept {}
    // Takes a new reference on p.
    com_ptr(T* p) noexcept : p_(p) { add_ref(); }
    com_ptr(const com_ptr& other) noexcept : p_(other.p_) { add_ref(); }
    com_ptr(com_ptr&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
    ~com_ptr() { release(); }

    com_ptr& operator=(const com_ptr& other) noexcept
    {
        reset(other.p_);
        return *this;
    }
    com_ptr& operator=(com_ptr&& other) noexcept
    {
        if (this != std::addressof(other)) {
            release();
            p_ = other.p_;
            other.p_ = nullptr;
        }
        return *this;
    }
    com_ptr& operator=(T* p) noexcept
    {
        reset(p);
        return *this;
    }
    com_ptr& operator=(std::nullptr_t) noexcept
    {
        release();
        return *this;
    }

    // Adopts a reference that the caller already owns (no AddRef).
    static com_ptr attach(T* p) noexcept
    {
        com_ptr result;
        result.p_ = p;
        return result;
    }
    // Gives the reference away (no Release).
    T* detach() noexcept
    {
        T* p = p_;
        p_ = nullptr;
        return p;
    }

    // Replaces the pointer, taking a reference on the new one before releasing the old one.
    void reset(T* p = nullptr) noexcept
    {
        if (p)
            p->AddRef();
        T* old = p_;
        p_ = p;
        if (old)
            old->Release();
    }

    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    T& operator*() const noexcept { return *p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }

    // Out parameter: the old reference is released first, so nothing leaks.
    T** operator&() noexcept
    {
        release();
        return &p_;
    }
    T** put() noexcept { return &(*this); }
    void** put_void() noexcept { return reinterpret_cast<void**>(put()); }

    // QueryInterface for the interface of out; out is null on failure. E_POINTER when this is null.
    template <class U>
    HRESULT query(com_ptr<U>& out) const noexcept
    {
        if (!p_) {
            out = nullptr;
            return E_POINTER;
        }
        return p_->QueryInterface(__uuidof(U), out.put_void());
    }
    // The same, for a caller that only wants the pointer (null on failure).
    template <class U>
    com_ptr<U> as() const noexcept
    {
        com_ptr<U> out;
        query(out);
        return out;
    }

    // Hands out one more reference through a raw out pointer.
    HRESULT copy_to(T** out) const noexcept
    {
        if (!out)
            return E_POINTER;
        *out = p_;
        if (p_)
            p_->AddRef();
        return S_OK;
    }

private:
    void add_ref() const noexcept
    {
        if (p_)
            p_->AddRef();
    }
    void release() noexcept
    {
        T* old = p_;
        p_ = nullptr;
        if (old)
            old->Release();
    }

    T* p_ = nullptr;
};

template <class T, class U>
bool operator==(const com_ptr<T>& a, const com_ptr<U>& b) noexcept { return a.get() == b.get(); }
template <class T, class U>
bool operator!=(const com_ptr<T>& a, const com_ptr<U>& b) noexcept { return a.get() != b.get(); }
template <class T>
bool operator==(const com_ptr<T>& a, std::nullptr_t) noexcept { return !a; }
template <class T>
bool operator!=(const com_ptr<T>& a, std::nullptr_t) noexcept { return static_cast<bool>(a); }

// QueryInterface from any interface pointer (null source: E_POINTER, out null).
template <class U>
HRESULT query_from(IUnknown* source, com_ptr<U>& out) noexcept
{
    if (!source) {
        out = nullptr;
        return E_POINTER;
    }
    return source->QueryInterface(__uuidof(U), out.put_void());
}

// COM identity: both pointers answer the same IUnknown. Two nulls are the same; null and non-null are not.
bool same_object(IUnknown* a, IUnknown* b) noexcept;

} // namespace hvcom
