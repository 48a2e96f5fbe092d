// The plug-in library as an outside tool and the browser load it: the trace exports by plain name,
// the ".trohf" mask word, the trace file written from the load on, and the deletion of old trace
// files once the switch expired. Each test loads the built HvTavPluginIe8.dll afresh, with this
// process's HKLM mapped to a private key, so the library starts with the configuration the test
// wrote.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "module/plugin_version.h"
#include "support/paths.h"
#include "support/text.h"
#include "tests/trace/registry_override.h"
#include "tests/support/test_files.h"
#include "tests/trace/trace_file_reader.h"
#include "trace/trace_file_name.h"
#include "trace/trace_info.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace tracetest {
namespace {

using gettraceinfo_t = const char*(__cdecl*)();
using settraceinfo_t = int32_t(__cdecl*)(const char*);
using get_lastknownversion_t = int32_t(__cdecl*)();

std::wstring plugin_path() {
    std::wstring folder;
    split_dir_file(get_module_file_name(nullptr), &folder, nullptr);
    return folder + L"HvTavPluginIe8.dll";
}

// The library loaded for one test; unloaded (its statics destroyed) at the end.
class loaded_plugin_t {
public:
    loaded_plugin_t() : module_(LoadLibraryW(plugin_path().c_str())) {}
    ~loaded_plugin_t() { unload(); }
    loaded_plugin_t(const loaded_plugin_t&) = delete;
    loaded_plugin_t& operator=(const loaded_plugin_t&) = delete;

    HMODULE get() const { return module_; }
    template <class F>
    F function(const char* name) const {
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }
    void unload() {
        if (module_)
            FreeLibrary(module_);
        module_ = nullptr;
    }

private:
    HMODULE module_;
};

class PluginTrace : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(machine_.active()); }
    std::wstring trace_file() {
        // The plug-in names its file after this host process, as the test library does.
        std::wstring name;
        split_dir_file(tracecore::make_trace_file_name(folder_.path(), L"", false), nullptr, &name);
        return folder_.path() + name;
    }
    hklm_override_t machine_;
    machine_key_t tracing_{test_tracing_key};
    hvtest::temp_folder_t folder_{L"trace"};
};

TEST_F(PluginTrace, ExportsAnswerByPlainName) {
    tracing_.set_dword(L"tav_HvTavPluginIe8", 0x100);
    loaded_plugin_t plugin;
    ASSERT_NE(plugin.get(), nullptr);
    const auto get_info = plugin.function<gettraceinfo_t>("gettraceinfo");
    const auto set_info = plugin.function<settraceinfo_t>("settraceinfo");
    const auto version = plugin.function<get_lastknownversion_t>("get_lastknownversion");
    ASSERT_NE(get_info, nullptr);
    ASSERT_NE(set_info, nullptr);
    ASSERT_NE(version, nullptr);

    EXPECT_EQ(version(), 200);
    EXPECT_EQ(std::string(get_info()), tracecore::trace_category_list(0x100));
    EXPECT_EQ(set_info(tracecore::trace_category_list(0x480).c_str()), -1);
    EXPECT_EQ(tracing_.dword_or_missing(L"tav_HvTavPluginIe8"), 0x480);
    EXPECT_EQ(std::string(get_info()), tracecore::trace_category_list(0x480));
    EXPECT_EQ(set_info(nullptr), -1);
    EXPECT_EQ(set_info("#..HvTavPluginIe8..#\n1 #[00]# a # b\n"), (1 << 16) + 1);
}

TEST_F(PluginTrace, MaskIsTheOnlyWordOfItsOwnWritableSection) {
    loaded_plugin_t plugin;
    ASSERT_NE(plugin.get(), nullptr);
    const auto* base = reinterpret_cast<const BYTE*>(plugin.get());
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const IMAGE_SECTION_HEADER* sections = IMAGE_FIRST_SECTION(nt);
    const IMAGE_SECTION_HEADER* mask_section = nullptr;
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i)
        if (std::string(reinterpret_cast<const char*>(sections[i].Name), 6) == ".trohf")
            mask_section = &sections[i];
    ASSERT_NE(mask_section, nullptr);
    EXPECT_EQ(mask_section->Misc.VirtualSize, 4u);
    EXPECT_TRUE(mask_section->Characteristics & IMAGE_SCN_MEM_WRITE);

    // Once the mask is loaded, a tool that writes the word switches the categories; the next
    // listing stores it.
    tracing_.set_dword(L"tav_HvTavPluginIe8", 0x2);
    volatile uint32_t* word = reinterpret_cast<volatile uint32_t*>(plugin.get()) + mask_section->VirtualAddress / 4;
    EXPECT_EQ(*word, 0u);
    EXPECT_EQ(std::string(plugin.function<gettraceinfo_t>("gettraceinfo")()), tracecore::trace_category_list(0x2));
    EXPECT_EQ(*word, 0x2u);
    *word = 0x40;
    EXPECT_EQ(std::string(plugin.function<gettraceinfo_t>("gettraceinfo")()), tracecore::trace_category_list(0x40));
    EXPECT_EQ(tracing_.dword_or_missing(L"tav_HvTavPluginIe8"), 0x40);
}

TEST_F(PluginTrace, TraceFileIsWrittenFromTheLoadOn) {
    tracing_.set_dword(L"TavTrace", 1);
    tracing_.set_string(L"TracePath", folder_.path());
    machine_key_t(L"SOFTWARE\\Halvorn\\Products\\Agent").set_string(L"Version", L"4.3.0.12");
    machine_key_t(L"SOFTWARE\\Halvorn\\Products\\Broken").set_dword(L"Version", 7);
    machine_key_t(L"SOFTWARE\\Halvorn\\Products\\Empty");
    machine_key_t(L"SOFTWARE\\Policies\\Halvorn").set_dword(L"NetworkSupport", 0);
    {
        loaded_plugin_t plugin;
        ASSERT_NE(plugin.get(), nullptr);
        ASSERT_TRUE(hvtest::path_exists(trace_file()));
        const auto can_unload = plugin.function<HRESULT(WINAPI*)()>("DllCanUnloadNow");
        ASSERT_NE(can_unload, nullptr);
        EXPECT_EQ(can_unload(), S_OK);
    }
    const trace_file_t file = read_trace_file(trace_file());
    ASSERT_EQ(file.header.size(), 13u);
    EXPECT_EQ(file.header[6], "FileVersion: " + std::to_string(HVPLUGIN_VERSION_MAJOR) + "." +
                                  std::to_string(HVPLUGIN_VERSION_MINOR) + "." + std::to_string(HVPLUGIN_VERSION_SUB) +
                                  "." + std::to_string(HVPLUGIN_VERSION_BUILD));
    EXPECT_THAT(std::vector<std::string>(file.header.begin() + 7, file.header.begin() + 11),
                ElementsAre("Product: Agent; Version: 4.3.0.12", "Product: Broken; Version: ERROR(0x70C)",
                            "Product: Empty; Version: ERROR(0x2)", "installation: LOCAL"));
    const std::vector<std::string> lines = record_lines(file);
    EXPECT_THAT(lines, Contains(HasSubstr("Attached to PID: " + std::to_string(GetCurrentProcessId()))));
    EXPECT_THAT(lines, Contains("> DllCanUnloadNow"));
    EXPECT_THAT(lines, Contains("U g_lObjects = 0, GetLockCount() = 0, DllCanUnloadNow() = 0"));
    EXPECT_FALSE(file.truncated);
}

// The boot-time deletions the system holds, as "\??\<path>" names followed by an empty target.
class pending_deletions_t {
public:
    static std::vector<std::wstring> read() {
        std::vector<std::wstring> entries;
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, session_manager, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return entries;
        DWORD size = 0;
        if (RegQueryValueExW(key, value, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS && size > 0) {
            std::wstring data(size / 2 + 1, L'\0');
            RegQueryValueExW(key, value, nullptr, nullptr, reinterpret_cast<BYTE*>(&data[0]), &size);
            for (std::size_t at = 0; at < size / 2;) {
                const std::wstring entry = data.c_str() + at;
                entries.push_back(entry);
                at += entry.size() + 1;
            }
        }
        RegCloseKey(key);
        return entries;
    }
    // Removes the pairs whose source lies in the folder.
    static void forget(const std::wstring& folder) {
        std::vector<std::wstring> entries = read();
        std::wstring kept;
        for (std::size_t i = 0; i + 1 < entries.size(); i += 2) {
            if (lower_wide(entries[i]).find(lower_wide(folder)) != std::wstring::npos)
                continue;
            kept += entries[i] + L'\0' + entries[i + 1] + L'\0';
        }
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, session_manager, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
            return;
        if (kept.empty())
            RegDeleteValueW(key, value);
        else
            RegSetValueExW(key, value, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(kept.c_str()),
                           static_cast<DWORD>((kept.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }

private:
    static constexpr const wchar_t* session_manager = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
    static constexpr const wchar_t* value = L"PendingFileRenameOperations";
};

TEST(PluginTraceCleanup, ExpiredSwitchSchedulesOnlyTheTraceFilesForDeletion) {
    hvtest::temp_folder_t folder{L"trace"};
    for (const wchar_t* name : {L"old one.trc3", L"0.tav_iexplore.7.HvFeedbackIe8.dll..1.trc3", L"keep.txt",
                                L"keep.trc3.bak"})
        ASSERT_TRUE(hvtest::write_file(folder.path() + name, "x"));
    ASSERT_TRUE(CreateDirectoryW((folder.path() + L"sub.trc3").c_str(), nullptr));

    bool switch_deleted = false;
    std::vector<std::wstring> ours;
    // Every program that loads the trace code takes the cross-process guard for a moment; should
    // another one hold it just then, this load leaves the deletion to a later one.
    for (int attempt = 0; attempt < 5 && ours.empty(); ++attempt) {
        {
            hklm_override_t machine;
            ASSERT_TRUE(machine.active());
            machine_key_t tracing(test_tracing_key);
            tracing.set_dword(L"TavTrace", 0);  // expired
            tracing.set_string(L"TracePath", folder.path());
            loaded_plugin_t plugin;
            ASSERT_NE(plugin.get(), nullptr);
            switch_deleted = !tracing.has(L"TavTrace");
        }
        for (const std::wstring& entry : pending_deletions_t::read())
            if (lower_wide(entry).find(lower_wide(folder.path())) != std::wstring::npos)
                ours.push_back(entry.substr(entry.find(L':') - 1));
    }
    pending_deletions_t::forget(folder.path());
    EXPECT_TRUE(switch_deleted) << "the expired switch is removed";
    std::sort(ours.begin(), ours.end());
    EXPECT_THAT(ours, ElementsAre(folder.path() + L"0.tav_iexplore.7.HvFeedbackIe8.dll..1.trc3",
                                  folder.path() + L"old one.trc3"));
    EXPECT_TRUE(hvtest::path_exists(folder.path() + L"keep.txt"));
}

TEST(PluginTraceCleanup, SwitchThatIsOnDeletesNothing) {
    hvtest::temp_folder_t folder{L"trace"};
    ASSERT_TRUE(hvtest::write_file(folder.path() + L"current.trc3", "x"));
    {
        hklm_override_t machine;
        machine_key_t tracing(test_tracing_key);
        tracing.set_dword(L"TavTrace", 1);
        tracing.set_string(L"TracePath", folder.path());
        loaded_plugin_t plugin;
        ASSERT_NE(plugin.get(), nullptr);
        EXPECT_TRUE(tracing.has(L"TavTrace"));
    }
    for (const std::wstring& entry : pending_deletions_t::read())
        EXPECT_EQ(lower_wide(entry).find(lower_wide(folder.path())), std::wstring::npos) << entry;
}

}  // namespace
}  // namespace tracetest
