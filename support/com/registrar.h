#pragma once
// Registrar of the registration scripts (resource type "REGISTRY").
//
// Script text (UTF-8, or UTF-16 with its byte-order mark):
//
//   HKCR                                       root: HKCR, HKCU, HKLM, HKU or their long names
//   {
//       NoRemove CLSID                         NoRemove: never deleted by unregistration
//       {
//           ForceRemove {GUID} = s '%Name%'    ForceRemove: deleted with its subtree first on
//           {                                  registration, and with its subtree on unregistration
//               InprocServer32 = s '%MODULE%'  = s 'text' / = d 'number': the key's default value
//               {
//                   val ThreadingModel = s 'Apartment'   a named value
//               }
//           }
//       }
//   }
//
// Unmarked keys belong to the script: unregistration removes their named values and subkeys as
// the script lists them, then the key itself unless a subkey the script does not name is left.
// Tokens are separated by blanks ("{", "}" and "=" too); names are bare words, so a bare {GUID}
// is a name, or quoted ('' is a quote inside quotes). %KEY% is replaced (keys
// compared case-insensitively) inside names and values; %% is a percent sign; an unknown key
// fails the whole script before anything is written.
#include <windows.h>
#include <string>
#include <utility>
#include <vector>

namespace hvcom {

// A script that does not follow the grammar above.
inline constexpr HRESULT REGISTRAR_E_SYNTAX = HRESULT_FROM_WIN32(ERROR_BAD_FORMAT);
// A %KEY% without replacement.
inline constexpr HRESULT REGISTRAR_E_NO_REPLACEMENT = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);

class registrar {
public:
    // Adds or replaces one replacement.
    HRESULT AddReplacement(const wchar_t* key, const wchar_t* item) noexcept;
    HRESULT ClearReplacements() noexcept;

    // Runs a script given as text.
    HRESULT StringRegister(const wchar_t* script, bool do_register) noexcept;
    // Runs the script resource (type, id) of module.
    HRESULT ResourceRegister(HMODULE module, UINT id, const wchar_t* type, bool do_register) noexcept;

private:
    std::vector<std::pair<std::wstring, std::wstring>> replacements_;
};

} // namespace hvcom
