#include "trace/trace_lock.h"

#include <vector>

#include "trace/trace.h"
#include "support/security_descriptor.h"
#include "support/win_handles.h"

namespace tracecore {
namespace {

// Rights of Users and Authenticated Users: enough to wait for the lock and release it,
// not to change its security or hold others off by other means.
constexpr DWORD user_rights = SYNCHRONIZE | MUTEX_MODIFY_STATE;

class sid_t {
public:
    sid_t(BYTE sub_authority_count, DWORD first, DWORD second = 0) {
        SID_IDENTIFIER_AUTHORITY nt_authority = SECURITY_NT_AUTHORITY;
        if (!AllocateAndInitializeSid(&nt_authority, sub_authority_count, first, second, 0, 0, 0, 0, 0, 0, &sid_))
            sid_ = nullptr;
    }
    ~sid_t() {
        if (sid_)
            FreeSid(sid_);
    }
    sid_t(const sid_t&) = delete;
    sid_t& operator=(const sid_t&) = delete;
    PSID get() const { return sid_; }

private:
    PSID sid_ = nullptr;
};

// The lock's security descriptor and everything it points to.
struct mutex_security_t {
    std::vector<BYTE> owner;
    std::vector<BYTE> group;
    sid_t authenticated_users{1, SECURITY_AUTHENTICATED_USER_RID};
    sid_t local_system{1, SECURITY_LOCAL_SYSTEM_RID};
    sid_t administrators{2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS};
    sid_t users{2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS};
    std::vector<BYTE> acl;
    SECURITY_DESCRIPTOR descriptor{};
};

// Owner and group from the process token; SYSTEM and Administrators get full rights,
// Users and Authenticated Users only what waiting and releasing need.
bool trace_mutex_security(mutex_security_t& security) {
    win::unique_handle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put()))
        return false;
    if (!read_token_information(token.get(), TokenOwner, security.owner) ||
        !read_token_information(token.get(), TokenPrimaryGroup, security.group))
        return false;
    const PSID owner = reinterpret_cast<TOKEN_OWNER*>(security.owner.data())->Owner;
    const PSID group = reinterpret_cast<TOKEN_PRIMARY_GROUP*>(security.group.data())->PrimaryGroup;

    const access_entry_t entries[] = {
        {security.authenticated_users.get(), user_rights},
        {security.local_system.get(), GENERIC_ALL},
        {security.administrators.get(), GENERIC_ALL},
        {security.users.get(), user_rights},
    };
    return build_dacl_descriptor(owner, group, entries, sizeof entries / sizeof entries[0], security.acl,
                                 security.descriptor);
}

}  // namespace

std::wstring trace_lock_name() {
    // Systems before Windows 2000 have no global namespace.
    return os_is_win2000_or_later() ? L"Global\\__HV_TRACE_MUTEX__" : L"__HV_TRACE_MUTEX__";
}

HANDLE open_trace_mutex(const std::wstring& name) {
    HANDLE mutex = nullptr;
    DWORD error = ERROR_SUCCESS;
    {
        mutex_security_t security;
        if (trace_mutex_security(security)) {
            SECURITY_ATTRIBUTES attributes{sizeof attributes, &security.descriptor, FALSE};
            mutex = CreateMutexW(&attributes, FALSE, name.c_str());
        }
        error = GetLastError();
    }
    // The lock exists but refuses full access: take the rights to wait and release.
    if (!mutex && error == ERROR_ACCESS_DENIED)
        mutex = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, name.c_str());
    return mutex;
}

trace_lock_t::wait_result trace_lock_t::acquire() {
    if (!mutex_)
        return wait_result::no_lock;
    const bool backing_off =
        backing_off_ && static_cast<LONG>(GetTickCount() - static_cast<DWORD>(backoff_end_)) < 0;
    switch (WaitForSingleObject(mutex_.get(), backing_off ? 0 : wait_ms_)) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:  // a process died holding it: ours now
        InterlockedExchange(&backing_off_, 0);
        return wait_result::owned;
    case WAIT_TIMEOUT:
        if (!backing_off) {
            InterlockedExchange(&backoff_end_, static_cast<LONG>(GetTickCount() + backoff_ms_));
            InterlockedExchange(&backing_off_, 1);
        }
        return wait_result::timed_out;
    default:
        return wait_result::no_lock;
    }
}

void trace_lock_t::release() {
    if (mutex_)
        ReleaseMutex(mutex_.get());
}

void trace_lock_t::reopen(const std::wstring& name) {
    mutex_.reset();
    mutex_.reset(open_trace_mutex(name));
    InterlockedExchange(&backing_off_, 0);
}

}  // namespace tracecore
