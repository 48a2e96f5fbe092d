// The registrar: the script grammar, replacements, and the keep and force rules.
#include "registry_snapshot.h"
#include "support/com/registrar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::wstring kBase = L"Software\\HvTavRegistrarTest";

using lines = std::vector<std::wstring>;

class registrar_script : public ::testing::Test {
protected:
    void SetUp() override
    {
        registry_delete_tree(HKEY_CURRENT_USER, kBase);
        ASSERT_EQ(S_OK, r.AddReplacement(L"Module", L"C:\\Program Files\\Bob's\\x.dll"));
        ASSERT_EQ(S_OK, r.AddReplacement(L"Name", L"Product Extension"));
    }
    void TearDown() override { registry_delete_tree(HKEY_CURRENT_USER, kBase); }

    lines snapshot() const { return registry_snapshot(HKEY_CURRENT_USER, kBase); }

    hvcom::registrar r;
};

// A script shaped like the plug-in's: kept parents, a forced class key, plain keys.
const wchar_t kScript[] = LR"(
HKCU
{
    NoRemove Software
    {
        NoRemove HvTavRegistrarTest
        {
            Plain.1 = s '%Name%'
            {
                CLSID = s '{GUID}'
            }
            NoRemove Kept
            {
                ForceRemove {GUID} = s '%NAME%'
                {
                    ForceRemove 'Programmable'
                    InprocServer32 = s '%module%'
                    {
                        val ThreadingModel = s 'Apartment'
                    }
                    val NoExplorer = d '1'
                    val Mask = d '0x1F'
                    val Text = s '100%% sure, ''quoted'''
                }
            }
        }
    }
}
)";

const lines kRegistered = {
    L"",
    L"\\Kept",
    L"\\Kept\\{GUID}",
    L"\\Kept\\{GUID}\\InprocServer32",
    L"\\Kept\\{GUID}\\InprocServer32|@=sz:C:\\Program Files\\Bob's\\x.dll",
    L"\\Kept\\{GUID}\\InprocServer32|ThreadingModel=sz:Apartment",
    L"\\Kept\\{GUID}\\Programmable",
    L"\\Kept\\{GUID}|@=sz:Product Extension",
    L"\\Kept\\{GUID}|Mask=dword:31",
    L"\\Kept\\{GUID}|NoExplorer=dword:1",
    L"\\Kept\\{GUID}|Text=sz:100% sure, 'quoted'",
    L"\\Plain.1",
    L"\\Plain.1\\CLSID",
    L"\\Plain.1\\CLSID|@=sz:{GUID}",
    L"\\Plain.1|@=sz:Product Extension",
};

TEST_F(registrar_script, registers_exactly_the_script)
{
    ASSERT_EQ(S_OK, r.StringRegister(kScript, true));
    EXPECT_EQ(kRegistered, snapshot());
    // Registering again gives the same keys.
    ASSERT_EQ(S_OK, r.StringRegister(kScript, true));
    EXPECT_EQ(kRegistered, snapshot());
}

TEST_F(registrar_script, unregistration_keeps_noremove_and_removes_the_rest)
{
    ASSERT_EQ(S_OK, r.StringRegister(kScript, true));
    ASSERT_EQ(S_OK, r.StringRegister(kScript, false));
    EXPECT_EQ((lines{ L"", L"\\Kept" }), snapshot());
    // Unregistering what is not there is no failure.
    EXPECT_EQ(S_OK, r.StringRegister(kScript, false));
}

TEST_F(registrar_script, force_removes_foreign_content_and_plain_keys_keep_foreign_subkeys)
{
    registry_set_string(HKEY_CURRENT_USER, kBase + L"\\Kept\\{GUID}\\Stale", L"old", L"x");
    registry_set_string(HKEY_CURRENT_USER, kBase + L"\\Kept\\Foreign", nullptr, L"other product");
    ASSERT_EQ(S_OK, r.StringRegister(kScript, true));
    EXPECT_FALSE(registry_key_exists(HKEY_CURRENT_USER, kBase + L"\\Kept\\{GUID}\\Stale"));

    // Someone else's subkey under a plain key of the script keeps that key (and only it).
    registry_set_string(HKEY_CURRENT_USER, kBase + L"\\Plain.1\\Theirs", nullptr, L"keep me");
    registry_set_string(HKEY_CURRENT_USER, kBase + L"\\Kept\\{GUID}\\Theirs", nullptr, L"forced away");
    ASSERT_EQ(S_OK, r.StringRegister(kScript, false));
    EXPECT_EQ((lines{ L"", L"\\Kept", L"\\Kept\\Foreign", L"\\Kept\\Foreign|@=sz:other product", L"\\Plain.1",
                      L"\\Plain.1\\Theirs", L"\\Plain.1\\Theirs|@=sz:keep me", L"\\Plain.1|@=sz:Product Extension" }),
              snapshot());
}

TEST_F(registrar_script, bad_scripts_write_nothing)
{
    struct bad_case {
        const wchar_t* script;
        HRESULT expected;
    };
    const bad_case cases[] = {
        { L"HKCU { Software { HvTavRegistrarTest { A = s 'unterminated } } }", hvcom::REGISTRAR_E_SYNTAX },
        { L"HKCU { Software { HvTavRegistrarTest { A } }", hvcom::REGISTRAR_E_SYNTAX },
        { L"HKXX { Software }", hvcom::REGISTRAR_E_SYNTAX },
        { L"HKCU { Software { HvTavRegistrarTest { A = x 'value' } } }", hvcom::REGISTRAR_E_SYNTAX },
        { L"HKCU { Software { HvTavRegistrarTest { A { val N = d '12z' } } } }", hvcom::REGISTRAR_E_SYNTAX },
        { L"HKCU { Software { HvTavRegistrarTest { A { val N = d '0x100000000' } } } }", hvcom::REGISTRAR_E_SYNTAX },
        { L"HKCU { Software { HvTavRegistrarTest { A { val = s 'no name' } } } }", hvcom::REGISTRAR_E_SYNTAX },
        { L"HKCU { Software { HvTavRegistrarTest { A = s '%Name' } } }", hvcom::REGISTRAR_E_SYNTAX },
        // The first key is fine, the second needs a replacement nobody gave: nothing is written.
        { L"HKCU { Software { HvTavRegistrarTest { A = s 'ok' B = s '%Unknown%' } } }",
          hvcom::REGISTRAR_E_NO_REPLACEMENT },
    };
    for (const bad_case& c : cases) {
        for (bool do_register : { true, false }) {
            EXPECT_EQ(c.expected, r.StringRegister(c.script, do_register)) << c.script;
            EXPECT_FALSE(registry_key_exists(HKEY_CURRENT_USER, kBase)) << c.script;
        }
    }
}

TEST_F(registrar_script, replacements_are_replaced_by_key_case_insensitively)
{
    ASSERT_EQ(S_OK, r.AddReplacement(L"NAME", L"Renamed"));   // same key: replaces the earlier item
    ASSERT_EQ(S_OK, r.StringRegister(L"HKEY_CURRENT_USER { Software { HvTavRegistrarTest = s '%name%-%Name%' } }",
                                     true));
    EXPECT_EQ((lines{ L"", L"|@=sz:Renamed-Renamed" }), snapshot());
    EXPECT_EQ(E_INVALIDARG, r.AddReplacement(L"", L"x"));
    EXPECT_EQ(E_INVALIDARG, r.AddReplacement(nullptr, L"x"));
    EXPECT_EQ(E_INVALIDARG, r.StringRegister(nullptr, true));
}

TEST_F(registrar_script, missing_resource_is_an_error)
{
    HRESULT hr = r.ResourceRegister(GetModuleHandleW(nullptr), 4711, L"REGISTRY", true);
    EXPECT_TRUE(FAILED(hr));
    EXPECT_FALSE(registry_key_exists(HKEY_CURRENT_USER, kBase));
}

} // namespace
