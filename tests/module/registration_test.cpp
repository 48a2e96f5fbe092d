// Registration through Wine's own regsvr32: exactly the keys of the script, and unregistration
// removes the class's keys and keeps the shared parents.
#include "module/extension_factory.h"
#include "registry_snapshot.h"
#include "support/com/com_ptr.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <ocidl.h>

#include <algorithm>
#include <iterator>
#include <set>

namespace {

const std::wstring kClsid = L"{7C2E91B4-5A3D-4F06-9E18-2B4D6A0C83F1}";
const std::wstring kBhoParent = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper Objects";
const std::wstring kDisplayName = L"Halvorn S\u00e9cure Extension";   // the stand-in's string 103 + " Extension"

using lines = std::vector<std::wstring>;

DWORD run(std::wstring command_line)
{
    STARTUPINFOW startup = { sizeof(startup) };
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &command_line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return static_cast<DWORD>(-1);
    WaitForSingleObject(process.hProcess, 60000);
    DWORD code = static_cast<DWORD>(-2);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

std::set<std::wstring> subkey_names(HKEY root, const std::wstring& path)
{
    std::set<std::wstring> names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return names;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        DWORD length = 256;
        if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        std::wstring text(name, length);
        CharUpperBuffW(&text[0], static_cast<DWORD>(text.size()));
        names.insert(text);
    }
    RegCloseKey(key);
    return names;
}

std::set<std::wstring> added(const std::set<std::wstring>& before, const std::set<std::wstring>& after)
{
    std::set<std::wstring> result;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::inserter(result, result.end()));
    return result;
}

std::wstring upper(std::wstring text)
{
    CharUpperBuffW(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

class registration : public ::testing::Test {
protected:
    void SetUp() override
    {
        dll_ = beside_test_program(L"HvTavPluginIe8.dll");
        registry_set_string(HKEY_LOCAL_MACHINE, kBrandingKey, L"DLLPath", beside_test_program(L"HvBrandingStandin.dll"));
        remove_class_keys();
    }
    void TearDown() override { remove_class_keys(); }

    void remove_class_keys()
    {
        registry_delete_tree(HKEY_CLASSES_ROOT, L"HvTavPluginIe8.Plugin.1");
        registry_delete_tree(HKEY_CLASSES_ROOT, L"HvTavPluginIe8.Plugin");
        registry_delete_tree(HKEY_CLASSES_ROOT, L"CLSID\\" + kClsid);
        registry_delete_tree(HKEY_LOCAL_MACHINE, kBhoParent + L"\\" + kClsid);
    }

    DWORD regsvr32(const wchar_t* options) { return run(L"regsvr32.exe " + std::wstring(options) + L" \"" + dll_ + L"\""); }

    std::wstring dll_;
};

TEST_F(registration, regsvr32_writes_exactly_the_keys_of_the_script)
{
    auto roots_before = subkey_names(HKEY_CLASSES_ROOT, L"");
    auto classes_before = subkey_names(HKEY_CLASSES_ROOT, L"CLSID");
    auto bhos_before = subkey_names(HKEY_LOCAL_MACHINE, kBhoParent);

    ASSERT_EQ(0u, regsvr32(L"/s"));

    EXPECT_EQ((std::set<std::wstring>{ L"HVTAVPLUGINIE8.PLUGIN", L"HVTAVPLUGINIE8.PLUGIN.1" }),
              added(roots_before, subkey_names(HKEY_CLASSES_ROOT, L"")));
    EXPECT_EQ((std::set<std::wstring>{ kClsid }), added(classes_before, subkey_names(HKEY_CLASSES_ROOT, L"CLSID")));
    EXPECT_EQ((std::set<std::wstring>{ kClsid }), added(bhos_before, subkey_names(HKEY_LOCAL_MACHINE, kBhoParent)));

    EXPECT_EQ((lines{ L"", L"\\CLSID", L"\\CLSID|@=sz:" + kClsid, L"|@=sz:" + kDisplayName }),
              registry_snapshot(HKEY_CLASSES_ROOT, L"HvTavPluginIe8.Plugin.1"));
    EXPECT_EQ((lines{ L"", L"\\CLSID", L"\\CLSID|@=sz:" + kClsid, L"\\CurVer", L"\\CurVer|@=sz:HvTavPluginIe8.Plugin.1",
                      L"|@=sz:" + kDisplayName }),
              registry_snapshot(HKEY_CLASSES_ROOT, L"HvTavPluginIe8.Plugin"));

    lines class_key = registry_snapshot(HKEY_CLASSES_ROOT, L"CLSID\\" + kClsid);
    const std::wstring server_prefix = L"\\InprocServer32|@=sz:";
    auto server = std::find_if(class_key.begin(), class_key.end(),
                               [&](const std::wstring& line) { return line.rfind(server_prefix, 0) == 0; });
    ASSERT_NE(class_key.end(), server);
    // The module's full path, as the loader reports it.
    EXPECT_EQ(upper(dll_), upper(server->substr(server_prefix.size())));
    class_key.erase(server);
    EXPECT_EQ((lines{ L"", L"\\InprocServer32", L"\\InprocServer32|ThreadingModel=sz:Apartment", L"\\ProgID",
                      L"\\ProgID|@=sz:HvTavPluginIe8.Plugin.1", L"\\Programmable", L"\\VersionIndependentProgID",
                      L"\\VersionIndependentProgID|@=sz:HvTavPluginIe8.Plugin", L"|@=sz:" + kDisplayName }),
              class_key);

    EXPECT_EQ((lines{ L"", L"|@=sz:" + kDisplayName, L"|NoExplorer=dword:1" }),
              registry_snapshot(HKEY_LOCAL_MACHINE, kBhoParent + L"\\" + kClsid));

    // Registering again changes nothing.
    lines first = registry_snapshot(HKEY_CLASSES_ROOT, L"CLSID\\" + kClsid);
    ASSERT_EQ(0u, regsvr32(L"/s"));
    EXPECT_EQ(first, registry_snapshot(HKEY_CLASSES_ROOT, L"CLSID\\" + kClsid));
}

TEST_F(registration, com_finds_the_registered_class)
{
    ASSERT_EQ(0u, regsvr32(L"/s"));
    ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    for (const wchar_t* progid : { L"HvTavPluginIe8.Plugin", L"HvTavPluginIe8.Plugin.1" }) {
        CLSID clsid = {};
        EXPECT_EQ(S_OK, CLSIDFromProgID(progid, &clsid)) << progid;
        EXPECT_TRUE(IsEqualCLSID(CLSID_ExtensionImpl, clsid)) << progid;
    }
    {
        hvcom::com_ptr<IObjectWithSite> tab;
        HRESULT hr = CoCreateInstance(CLSID_ExtensionImpl, nullptr, CLSCTX_INPROC_SERVER, IID_IObjectWithSite,
                                      tab.put_void());
        EXPECT_EQ(S_OK, hr);
        EXPECT_TRUE(tab);
    }
    CoUninitialize();
}

TEST_F(registration, unregistration_removes_the_class_keys_and_keeps_the_shared_parents)
{
    ASSERT_EQ(0u, regsvr32(L"/s"));
    // A sibling of another product under the kept parents survives.
    registry_set_string(HKEY_LOCAL_MACHINE, kBhoParent + L"\\{00000000-0000-0000-0000-000000000001}", nullptr, L"other");

    ASSERT_EQ(0u, regsvr32(L"/s /u"));
    EXPECT_FALSE(registry_key_exists(HKEY_CLASSES_ROOT, L"HvTavPluginIe8.Plugin.1"));
    EXPECT_FALSE(registry_key_exists(HKEY_CLASSES_ROOT, L"HvTavPluginIe8.Plugin"));
    EXPECT_FALSE(registry_key_exists(HKEY_CLASSES_ROOT, L"CLSID\\" + kClsid));
    EXPECT_FALSE(registry_key_exists(HKEY_LOCAL_MACHINE, kBhoParent + L"\\" + kClsid));
    EXPECT_TRUE(registry_key_exists(HKEY_CLASSES_ROOT, L"CLSID"));
    EXPECT_TRUE(registry_key_exists(HKEY_LOCAL_MACHINE, kBhoParent));
    EXPECT_TRUE(registry_key_exists(HKEY_LOCAL_MACHINE, kBhoParent + L"\\{00000000-0000-0000-0000-000000000001}"));
    registry_delete_tree(HKEY_LOCAL_MACHINE, kBhoParent + L"\\{00000000-0000-0000-0000-000000000001}");

    // Unregistering an unregistered server is no failure.
    EXPECT_EQ(0u, regsvr32(L"/s /u"));
}

} // namespace
