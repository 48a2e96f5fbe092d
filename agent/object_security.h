// Security of the named objects the plug-in creates for the agent: the channel mutex and the
// per-message sections. Owner the process token's user, group its primary group; access for
// the current user, SYSTEM and Administrators only. From Windows Vista on, objects this
// process created also get the low mandatory integrity label (no write-up), so a browser
// running at low integrity can still use them.
#pragma once

#include <vector>

#include <windows.h>

namespace ffagent {

// A SECURITY_ATTRIBUTES and everything its descriptor points to.
class object_security_t {
public:
    enum class kind_t { channel_mutex, section };

    // Traces "SA" with the failure's HRESULT when the descriptor cannot be built.
    explicit object_security_t(kind_t kind);
    object_security_t(const object_security_t&) = delete;
    object_security_t& operator=(const object_security_t&) = delete;

    // Null when the descriptor could not be built (the object is then not created).
    SECURITY_ATTRIBUTES* attributes() noexcept { return valid_ ? &attributes_ : nullptr; }

private:
    bool build(kind_t kind);

    std::vector<BYTE> user_;
    std::vector<BYTE> group_;
    std::vector<BYTE> system_sid_;
    std::vector<BYTE> administrators_sid_;
    std::vector<BYTE> acl_;
    SECURITY_DESCRIPTOR descriptor_{};
    SECURITY_ATTRIBUTES attributes_{};
    bool valid_ = false;
};

// Rights in the DACLs.
inline constexpr DWORD channel_mutex_user_rights = SYNCHRONIZE | READ_CONTROL | MUTEX_MODIFY_STATE;  // 0x120001
inline constexpr DWORD channel_mutex_admin_rights = MUTEX_ALL_ACCESS;                                  // 0x1F0001
inline constexpr DWORD section_user_rights = FILE_MAP_READ | FILE_MAP_WRITE;                           // 6
inline constexpr DWORD section_admin_rights = SECTION_ALL_ACCESS;

// Puts the low integrity label on a kernel object on Windows Vista and later; failures are
// traced ("SACL 1", "SACL 2", "set SACL failed 0x%x") and the object stays unlabelled.
void set_low_integrity_label(HANDLE object) noexcept;

}  // namespace ffagent
