#pragma once
// Owner of one VARIANT (VariantInit / VariantClear).
//
//   hvcom::variant_owner value;
//   element->getAttribute(name.get(), 0, &value);  // operator& clears first
//   if (value.is_bool_true()) ...
//   element->setAttribute(name.get(), hvcom::variant_owner::from_bool(true).in(), 0);
#include <windows.h>
#include <oleauto.h>

namespace hvcom {

class variant_owner {
public:
    variant_owner() noexcept { VariantInit(&v_); }
    // Deep copy (VariantCopy); throws std::bad_alloc / std::runtime_error when the copy fails.
    explicit variant_owner(const VARIANT& source);
    variant_owner(const variant_owner& other);
    variant_owner(variant_owner&& other) noexcept;
    ~variant_owner() { clear(); }

    variant_owner& operator=(const variant_owner& other);
    variant_owner& operator=(variant_owner&& other) noexcept;

    // Builders of the kinds this program passes; a string copy throws std::bad_alloc on failure.
    static variant_owner from_bool(bool value) noexcept;
    static variant_owner from_i4(LONG value) noexcept;
    static variant_owner from_string(const wchar_t* text);
    // Takes a new reference on the interface (null allowed: VT_DISPATCH / VT_UNKNOWN with null).
    static variant_owner from_dispatch(IDispatch* object) noexcept;
    static variant_owner from_unknown(IUnknown* object) noexcept;
    // Adopts the content of v, which the caller owned; v is left VT_EMPTY.
    static variant_owner attach(VARIANT& v) noexcept;
    // Gives the content away into out (which must be cleared or uninitialised); this is left VT_EMPTY.
    void detach(VARIANT* out) noexcept;

    void clear() noexcept { VariantClear(&v_); }

    VARTYPE vt() const noexcept { return V_VT(&v_); }
    const VARIANT& get() const noexcept { return v_; }
    // For [in] VARIANT arguments.
    VARIANT in() const noexcept { return v_; }
    VARIANT* ptr() noexcept { return &v_; }
    // Out parameter: the old content is cleared first.
    VARIANT* operator&() noexcept
    {
        clear();
        return &v_;
    }
    VARIANT* put() noexcept { return &(*this); }

    bool is_bool_true() const noexcept { return V_VT(&v_) == VT_BOOL && V_BOOL(&v_) == VARIANT_TRUE; }

private:
    VARIANT v_;
};

} // namespace hvcom
