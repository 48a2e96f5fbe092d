#include "support/com/bstr.h"

#include <memory>
#include <new>

namespace hvcom {

namespace {
BSTR copy_or_throw(const wchar_t* text, std::size_t length)
{
    if (!text)
        return nullptr;
    BSTR b = SysAllocStringLen(text, static_cast<UINT>(length));
    if (!b)
        throw std::bad_alloc();
    return b;
}
} // namespace

bstr_owner::bstr_owner(const wchar_t* text) : b_(copy_or_throw(text, text ? wcslen(text) : 0)) {}

bstr_owner::bstr_owner(const std::wstring& text) : b_(copy_or_throw(text.c_str(), text.size())) {}

bstr_owner::bstr_owner(const bstr_owner& other) : b_(copy_or_throw(other.b_, other.length())) {}

bstr_owner& bstr_owner::operator=(const bstr_owner& other)
{
    if (this != std::addressof(other))
        reset(copy_or_throw(other.b_, other.length()));
    return *this;
}

bstr_owner& bstr_owner::operator=(bstr_owner&& other) noexcept
{
    if (this != std::addressof(other))
        reset(other.detach());
    return *this;
}

void bstr_owner::reset(BSTR b) noexcept
{
    BSTR old = b_;
    b_ = b;
    if (old && old != b)
        SysFreeString(old);
}

HRESULT bstr_owner::copy_to(BSTR* out) const noexcept
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!b_)
        return S_OK;
    *out = SysAllocStringLen(b_, SysStringLen(b_));
    return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace hvcom
