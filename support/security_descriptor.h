// Security descriptors of the named objects that processes of several users share: a record read
// from the process token, and a descriptor with owner, group and a DACL of access-allowed entries.
#pragma once

#include <cstddef>
#include <vector>

#include <windows.h>

// A record of a token (TokenUser, TokenOwner, TokenPrimaryGroup ...) in a buffer of the size
// the token asks for.
bool read_token_information(HANDLE token, TOKEN_INFORMATION_CLASS kind, std::vector<BYTE>& buffer);

struct access_entry_t {
    PSID sid;
    DWORD rights;
};

// Fills acl with one access-allowed entry per element, in their order, and descriptor with the
// owner, the group and that DACL. The descriptor points into acl and to the SIDs, which must
// outlive its use. False when a SID is null or a call fails.
bool build_dacl_descriptor(PSID owner, PSID group, const access_entry_t* entries, std::size_t count,
                           std::vector<BYTE>& acl, SECURITY_DESCRIPTOR& descriptor);
