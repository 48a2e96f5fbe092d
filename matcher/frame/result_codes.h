// Result codes of the matching library and the first-warning rule.
// A result is a signed 32-bit code in HRESULT layout: 0 success, negative an error, positive a
// warning (callers treat warnings as success). Our own codes carry facility 0x5BA.
#pragma once

#include <cstdint>

using mc_result = int32_t;

constexpr mc_result mc_code(uint32_t bits) { return static_cast<mc_result>(bits); }

constexpr mc_result MC_OK = 0;

// Warnings.
constexpr mc_result MC_W_KEY_MISSING = mc_code(0x40040152);      // registry value absent, learning table absent
constexpr mc_result MC_W_INTERNAL = mc_code(0x4007054F);         // level cut to 1, abandoned mutex
constexpr mc_result MC_W_NOT_INITIALIZED = mc_code(0x45BA0001);  // terminate without init
constexpr mc_result MC_W_NO_LEARNING = mc_code(0x45BA0004);      // learning asked, template does not allow it
constexpr mc_result MC_W_DEVICE_UNKNOWN = mc_code(0x45BA000B);   // device code without its settings key

// Standard errors.
constexpr mc_result MC_E_NOTIMPL = mc_code(0x80004001);
constexpr mc_result MC_E_READREGDB = mc_code(0x80040150);    // REGDB_E_READREGDB
constexpr mc_result MC_E_KEYMISSING = mc_code(0x80040152);   // REGDB_E_KEYMISSING
constexpr mc_result MC_E_OUTOFMEMORY = mc_code(0x8007000E);
constexpr mc_result MC_E_INVALIDARG = mc_code(0x80070057);
constexpr mc_result MC_E_INVALID_BUFFER = mc_code(0x8007007A);
constexpr mc_result MC_E_INTERNAL = mc_code(0x8007054F);

// Our own errors.
constexpr mc_result MC_E_NOT_INITIALIZED = mc_code(0x85BA0001);
constexpr mc_result MC_E_BAD_SETTINGS = mc_code(0x85BA0009);     // corrupt setting or registry record
constexpr mc_result MC_E_UNKNOWN_DEVICE = mc_code(0x85BA000A);   // device code 255
constexpr mc_result MC_E_BUFFER_TOO_SMALL = mc_code(0x85BA0010);
constexpr mc_result MC_E_BAD_CONTEXT = mc_code(0x85BA0011);
constexpr mc_result MC_E_BAD_COLLECTION = mc_code(0x85BA0015);
constexpr mc_result MC_E_BAD_PURPOSE = mc_code(0x85BA001D);
constexpr mc_result MC_E_BAD_DECRYPTED = mc_code(0x85BA0020);    // implausible payload after deciphering

constexpr bool mc_failed(mc_result r) { return r < 0; }
constexpr bool mc_is_warning(mc_result r) { return r > 0; }

// The first-warning rule: the first error of a step ends the routine; the first warning met is
// remembered (a later 0 does not clear it, a later warning does not replace it) and becomes the
// routine's result when no error follows.
//
//   first_warning fw;
//   if (mc_result e = fw.step(do_something())) return e;   // e is nonzero only for errors
//   ...
//   return fw.result();
class first_warning {
public:
    // Gives the error back (nonzero) or 0 for success and warnings.
    mc_result step(mc_result r)
    {
        if (r < 0)
            return r;
        if (r > 0 && warning_ == 0)
            warning_ = r;
        return 0;
    }
    // Remembers a warning without the error test (for codes known not to be errors).
    void keep(mc_result r) { (void)step(r > 0 ? r : 0); }
    mc_result result() const { return warning_; }

private:
    mc_result warning_ = 0;
};
