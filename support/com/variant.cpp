#include "support/com/variant.h"

#include <memory>
#include <new>
#include <stdexcept>

namespace hvcom {

namespace {
void copy_or_throw(VARIANT* target, const VARIANT& source)
{
    HRESULT hr = VariantCopy(target, const_cast<VARIANT*>(&source));
    if (hr == E_OUTOFMEMORY)
        throw std::bad_alloc();
    if (FAILED(hr))
        throw std::runtime_error("VariantCopy failed");
}
} // namespace

variant_owner::variant_owner(const VARIANT& source)
{
    VariantInit(&v_);
    copy_or_throw(&v_, source);
}

variant_owner::variant_owner(const variant_owner& other) : variant_owner(other.v_) {}

variant_owner::variant_owner(variant_owner&& other) noexcept
{
    v_ = other.v_;
    VariantInit(&other.v_);
}

variant_owner& variant_owner::operator=(const variant_owner& other)
{
    if (this != std::addressof(other)) {
        variant_owner copy(other);
        *this = std::move(copy);
    }
    return *this;
}

variant_owner& variant_owner::operator=(variant_owner&& other) noexcept
{
    if (this != std::addressof(other)) {
        clear();
        v_ = other.v_;
        VariantInit(&other.v_);
    }
    return *this;
}

variant_owner variant_owner::from_bool(bool value) noexcept
{
    variant_owner result;
    V_VT(&result.v_) = VT_BOOL;
    V_BOOL(&result.v_) = value ? VARIANT_TRUE : VARIANT_FALSE;
    return result;
}

variant_owner variant_owner::from_i4(LONG value) noexcept
{
    variant_owner result;
    V_VT(&result.v_) = VT_I4;
    V_I4(&result.v_) = value;
    return result;
}

variant_owner variant_owner::from_string(const wchar_t* text)
{
    variant_owner result;
    BSTR b = SysAllocString(text ? text : L"");
    if (!b)
        throw std::bad_alloc();
    V_VT(&result.v_) = VT_BSTR;
    V_BSTR(&result.v_) = b;
    return result;
}

variant_owner variant_owner::from_dispatch(IDispatch* object) noexcept
{
    variant_owner result;
    V_VT(&result.v_) = VT_DISPATCH;
    V_DISPATCH(&result.v_) = object;
    if (object)
        object->AddRef();
    return result;
}

variant_owner variant_owner::from_unknown(IUnknown* object) noexcept
{
    variant_owner result;
    V_VT(&result.v_) = VT_UNKNOWN;
    V_UNKNOWN(&result.v_) = object;
    if (object)
        object->AddRef();
    return result;
}

variant_owner variant_owner::attach(VARIANT& v) noexcept
{
    variant_owner result;
    result.v_ = v;
    VariantInit(&v);
    return result;
}

void variant_owner::detach(VARIANT* out) noexcept
{
    *out = v_;
    VariantInit(&v_);
}

} // namespace hvcom
