// The security of the objects the plug-in creates for the agent: who may use them, and the low
// integrity label.
#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>

#include <map>
#include <string>

#include "agent/channel.h"
#include "agent/object_security.h"
#include "agent/shared_section.h"
#include "tests/agent/agent_fixture.h"
#include "tests/standins/agent/agent_standin_client.h"

using namespace ffagent;

namespace {

struct local_free_t {
    void operator()(void* memory) const { LocalFree(memory); }
};

std::wstring sid_text(PSID sid)
{
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text))
        return L"?";
    std::wstring result = text;
    LocalFree(text);
    return result;
}

std::wstring current_user_sid()
{
    win::unique_handle token;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put());
    BYTE buffer[256];
    DWORD size = sizeof buffer;
    GetTokenInformation(token.get(), TokenUser, buffer, size, &size);
    return sid_text(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid);
}

// The DACL of a named object as {SID text: rights}, all entries access-allowed.
std::map<std::wstring, DWORD> dacl_of(HANDLE object, bool& all_allowed)
{
    std::map<std::wstring, DWORD> entries;
    all_allowed = true;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(object, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                        &descriptor) != ERROR_SUCCESS || !dacl)
        return entries;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        GetAce(dacl, i, &ace);
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        all_allowed &= allowed->Header.AceType == ACCESS_ALLOWED_ACE_TYPE;
        entries[sid_text(&allowed->SidStart)] = allowed->Mask;
    }
    LocalFree(descriptor);
    return entries;
}

// The object carries the low mandatory label with no-write-up.
bool has_low_label(HANDLE object)
{
    PACL sacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(object, SE_KERNEL_OBJECT, LABEL_SECURITY_INFORMATION, nullptr, nullptr, nullptr, &sacl,
                        &descriptor) != ERROR_SUCCESS)
        return false;
    bool low = false;
    for (DWORD i = 0; sacl && i < sacl->AceCount; ++i) {
        void* ace = nullptr;
        GetAce(sacl, i, &ace);
        auto* label = static_cast<SYSTEM_MANDATORY_LABEL_ACE*>(ace);
        low |= label->Header.AceType == SYSTEM_MANDATORY_LABEL_ACE_TYPE &&
               sid_text(&label->SidStart) == L"S-1-16-4096" && (label->Mask & SYSTEM_MANDATORY_LABEL_NO_WRITE_UP);
    }
    LocalFree(descriptor);
    return low;
}

// Whether the platform keeps a label that was set (Wine accepts the call and keeps none).
bool platform_keeps_labels()
{
    win::unique_handle probe(CreateMutexW(nullptr, FALSE, nullptr));
    set_low_integrity_label(probe.get());
    return has_low_label(probe.get());
}

class ObjectSecurity : public agent_test::AgentTest {
protected:
    // Labelled where the platform keeps labels, and no labelling step reported a failure.
    static void expect_labelled(HANDLE object)
    {
        EXPECT_FALSE(traced('E', L"SACL 1") || traced('E', L"SACL 2") || traced('U', L"set SACL failed"));
        if (platform_keeps_labels()) {
            EXPECT_TRUE(has_low_label(object));
        }
    }
};

TEST_F(ObjectSecurity, TheChannelMutexGrantsTheUserWaitAndReleaseAndAdministratorsEverything)
{
    agent_standin::standin_agent_t agent;
    ASSERT_TRUE(agent.running());
    channel_t channel;
    ASSERT_TRUE(channel.open());
    win::unique_handle mutex(OpenMutexW(READ_CONTROL, FALSE, channel_names.mutex));
    ASSERT_TRUE(mutex);
    bool all_allowed = false;
    const auto dacl = dacl_of(mutex.get(), all_allowed);
    EXPECT_TRUE(all_allowed);
    const std::map<std::wstring, DWORD> expected = {
        {current_user_sid(), 0x120001},
        {L"S-1-5-32-544", 0x1F0001},
        {L"S-1-5-18", 0x1F0001},
    };
    EXPECT_EQ(expected, dacl);
    EXPECT_EQ(0u, dacl.count(L"S-1-5-32-545"));  // Users
    EXPECT_EQ(0u, dacl.count(L"S-1-5-11"));      // Authenticated Users
    expect_labelled(mutex.get());
}

TEST_F(ObjectSecurity, AMessageSectionGrantsTheUserMappingAndAdministratorsEverything)
{
    const std::wstring name = L"hv_agent_test_section_" + std::to_wstring(GetCurrentProcessId());
    shared_section_t section = create_shared_section(name.c_str(), 20);
    ASSERT_TRUE(section);
    EXPECT_FALSE(section.existed());
    EXPECT_GE(section.view_size(), 20u);
    win::unique_handle opened(OpenFileMappingW(READ_CONTROL, FALSE, name.c_str()));
    ASSERT_TRUE(opened);
    bool all_allowed = false;
    const std::map<std::wstring, DWORD> expected = {
        {current_user_sid(), 6},
        {L"S-1-5-32-544", SECTION_ALL_ACCESS},
        {L"S-1-5-18", SECTION_ALL_ACCESS},
    };
    EXPECT_EQ(expected, dacl_of(opened.get(), all_allowed));
    EXPECT_TRUE(all_allowed);
    expect_labelled(opened.get());
}

TEST_F(ObjectSecurity, ASectionThatExistedIsNotRelabelled)
{
    const std::wstring name = L"hv_agent_test_existing_" + std::to_wstring(GetCurrentProcessId());
    win::unique_handle other(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, name.c_str()));
    ASSERT_TRUE(other);
    shared_section_t section = create_shared_section(name.c_str(), 20);
    ASSERT_TRUE(section);
    EXPECT_TRUE(section.existed());
    EXPECT_FALSE(has_low_label(other.get()));
}

}  // namespace
