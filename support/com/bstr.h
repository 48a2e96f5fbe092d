#pragma once
// Owner of one BSTR (SysAllocString / SysFreeString).
//
//   hvcom::bstr_owner url;
//   browser->get_LocationURL(&url);              // operator& frees first
//   std::wstring text = url.str();               // empty for a null BSTR
#include <windows.h>
#include <oleauto.h>
#include <cstddef>
#include <string>

namespace hvcom {

class bstr_owner {
public:
    bstr_owner() noexcept = default;
    // Copies text; throws std::bad_alloc when the system allocator fails.
    explicit bstr_owner(const wchar_t* text);
    explicit bstr_owner(const std::wstring& text);
    bstr_owner(const bstr_owner& other);
    bstr_owner(bstr_owner&& other) noexcept : b_(other.b_) { other.b_ = nullptr; }
    ~bstr_owner() { reset(); }

    bstr_owner& operator=(const bstr_owner& other);
    bstr_owner& operator=(bstr_owner&& other) noexcept;

    // Adopts a BSTR that the caller owns.
    static bstr_owner attach(BSTR b) noexcept
    {
        bstr_owner result;
        result.b_ = b;
        return result;
    }
    BSTR detach() noexcept
    {
        BSTR b = b_;
        b_ = nullptr;
        return b;
    }
    void reset(BSTR b = nullptr) noexcept;

    BSTR get() const noexcept { return b_; }
    // Never null: a null BSTR reads as an empty text, as COM defines it.
    const wchar_t* c_str() const noexcept { return b_ ? b_ : L""; }
    std::wstring str() const { return std::wstring(c_str(), length()); }
    std::size_t length() const noexcept { return b_ ? SysStringLen(b_) : 0; }
    bool empty() const noexcept { return length() == 0; }

    // Out parameter: the old string is freed first.
    BSTR* operator&() noexcept
    {
        reset();
        return &b_;
    }
    BSTR* put() noexcept { return &(*this); }

    // Hands out a copy the receiver owns (E_OUTOFMEMORY when allocation fails).
    HRESULT copy_to(BSTR* out) const noexcept;

private:
    BSTR b_ = nullptr;
};

} // namespace hvcom
