#include "agent/object_security.h"

#include <new>

#include <sddl.h>
#include <aclapi.h>

#include "support/security_descriptor.h"
#include "support/win_handles.h"
#include "trace/trace.h"

namespace ffagent {
namespace {

bool well_known_sid(WELL_KNOWN_SID_TYPE type, std::vector<BYTE>& sid)
{
    DWORD size = SECURITY_MAX_SID_SIZE;
    sid.resize(size);
    return CreateWellKnownSid(type, nullptr, sid.data(), &size) != FALSE;
}

HRESULT last_error_result()
{
    const DWORD error = GetLastError();
    return error ? HRESULT_FROM_WIN32(error) : 0;
}

// A local buffer of the platform's, freed with LocalFree.
struct local_memory_t {
    HLOCAL memory = nullptr;
    ~local_memory_t()
    {
        if (memory)
            LocalFree(memory);
    }
};

}  // namespace

object_security_t::object_security_t(kind_t kind)
{
    try {
        valid_ = build(kind);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        valid_ = false;
    }
    if (!valid_)
        trace_error("SA", last_error_result());
}

bool object_security_t::build(kind_t kind)
{
    win::unique_handle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put()))
        return false;
    if (!read_token_information(token.get(), TokenUser, user_) ||
        !read_token_information(token.get(), TokenPrimaryGroup, group_) ||
        !well_known_sid(WinLocalSystemSid, system_sid_) || !well_known_sid(WinBuiltinAdministratorsSid, administrators_sid_))
        return false;
    const PSID user = reinterpret_cast<TOKEN_USER*>(user_.data())->User.Sid;
    const PSID group = reinterpret_cast<TOKEN_PRIMARY_GROUP*>(group_.data())->PrimaryGroup;

    const bool mutex = kind == kind_t::channel_mutex;
    const access_entry_t entries[] = {
        {user, mutex ? channel_mutex_user_rights : section_user_rights},
        {administrators_sid_.data(), mutex ? channel_mutex_admin_rights : section_admin_rights},
        {system_sid_.data(), mutex ? channel_mutex_admin_rights : section_admin_rights},
    };
    if (!build_dacl_descriptor(user, group, entries, sizeof entries / sizeof entries[0], acl_, descriptor_))
        return false;
    attributes_ = SECURITY_ATTRIBUTES{sizeof attributes_, &descriptor_, FALSE};
    return true;
}

void set_low_integrity_label(HANDLE object) noexcept
{
    if (!object || get_os_version().dwMajorVersion < 6)
        return;
    local_memory_t descriptor;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(
            L"S:(ML;;NW;;;LW)", SDDL_REVISION_1, reinterpret_cast<PSECURITY_DESCRIPTOR*>(&descriptor.memory), nullptr)) {
        trace_lasterror("SACL 1");
        return;
    }
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL sacl = nullptr;
    if (!GetSecurityDescriptorSacl(descriptor.memory, &present, &sacl, &defaulted) || !present || !sacl) {
        trace_error("SACL 2", 0);
        return;
    }
    const DWORD result = SetSecurityInfo(object, SE_KERNEL_OBJECT, LABEL_SECURITY_INFORMATION, nullptr, nullptr, nullptr, sacl);
    if (result != ERROR_SUCCESS)
        trace_printf("set SACL failed 0x%x", static_cast<unsigned>(result));
}

}  // namespace ffagent
