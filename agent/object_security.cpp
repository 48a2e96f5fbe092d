#include "agent/object_security.h"

#include <new>

#include <sddl.h>
#include <aclapi.h>

#include "support/win_handles.h"
#include "trace/trace.h"

namespace ffagent {
namespace {

// A token's user or primary group: a SID of at most SECURITY_MAX_SID_SIZE bytes behind its header.
template <class Record>
bool read_token_record(HANDLE token, TOKEN_INFORMATION_CLASS kind, std::vector<BYTE>& buffer)
{
    buffer.assign(sizeof(Record) + SECURITY_MAX_SID_SIZE, 0);
    DWORD size = 0;
    return GetTokenInformation(token, kind, buffer.data(), static_cast<DWORD>(buffer.size()), &size) != FALSE;
}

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
    if (!read_token_record<TOKEN_USER>(token.get(), TokenUser, user_) ||
        !read_token_record<TOKEN_PRIMARY_GROUP>(token.get(), TokenPrimaryGroup, group_) ||
        !well_known_sid(WinLocalSystemSid, system_sid_) || !well_known_sid(WinBuiltinAdministratorsSid, administrators_sid_))
        return false;
    const PSID user = reinterpret_cast<TOKEN_USER*>(user_.data())->User.Sid;
    const PSID group = reinterpret_cast<TOKEN_PRIMARY_GROUP*>(group_.data())->PrimaryGroup;

    const bool mutex = kind == kind_t::channel_mutex;
    struct entry_t {
        PSID sid;
        DWORD rights;
    };
    const entry_t entries[] = {
        {user, mutex ? channel_mutex_user_rights : section_user_rights},
        {administrators_sid_.data(), mutex ? channel_mutex_admin_rights : section_admin_rights},
        {system_sid_.data(), mutex ? channel_mutex_admin_rights : section_admin_rights},
    };
    DWORD acl_size = sizeof(ACL);
    for (const entry_t& entry : entries)
        acl_size += sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(entry.sid);
    acl_.assign(acl_size, 0);
    PACL acl = reinterpret_cast<PACL>(acl_.data());
    if (!InitializeAcl(acl, acl_size, ACL_REVISION))
        return false;
    for (const entry_t& entry : entries)
        if (!AddAccessAllowedAce(acl, ACL_REVISION, entry.rights, entry.sid))
            return false;
    if (!InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorOwner(&descriptor_, user, FALSE) || !SetSecurityDescriptorGroup(&descriptor_, group, FALSE) ||
        !SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE))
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
