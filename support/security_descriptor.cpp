#include "support/security_descriptor.h"

bool read_token_information(HANDLE token, TOKEN_INFORMATION_CLASS kind, std::vector<BYTE>& buffer) {
    DWORD size = 0;
    GetTokenInformation(token, kind, nullptr, 0, &size);
    if (size == 0)
        return false;
    buffer.resize(size);
    return GetTokenInformation(token, kind, buffer.data(), size, &size) != FALSE;
}

bool build_dacl_descriptor(PSID owner, PSID group, const access_entry_t* entries, std::size_t count,
                           std::vector<BYTE>& acl_bytes, SECURITY_DESCRIPTOR& descriptor) {
    DWORD acl_size = sizeof(ACL);
    for (std::size_t i = 0; i < count; ++i) {
        if (!entries[i].sid)
            return false;
        acl_size += sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(entries[i].sid);
    }
    acl_bytes.assign(acl_size, 0);
    PACL acl = reinterpret_cast<PACL>(acl_bytes.data());
    if (!InitializeAcl(acl, acl_size, ACL_REVISION))
        return false;
    for (std::size_t i = 0; i < count; ++i)
        if (!AddAccessAllowedAce(acl, ACL_REVISION, entries[i].rights, entries[i].sid))
            return false;
    return InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
           SetSecurityDescriptorOwner(&descriptor, owner, FALSE) &&
           SetSecurityDescriptorGroup(&descriptor, group, FALSE) &&
           SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE);
}
