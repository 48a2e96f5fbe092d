// The version block of every shipped binary, read back the way Windows tools and the trace file
// header read it: GetFileVersionInfo and VerQueryValue on the installed files.
//   install_version_test <folder of the installed binaries>
#include <windows.h>

#include <cstdio>
#include <cwctype>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::wstring g_bin_folder;

struct shipped_binary {
    const wchar_t* file;
    DWORD file_type;
    const char* version;  // the four parts as the trace file header prints them
    const wchar_t* version_text;
    const wchar_t* description;
    const wchar_t* product;
};

const shipped_binary kShipped[] = {
    {L"HvTavPluginIe8.dll", VFT_DLL, "1.0.0.1", L"1.0.0.1",
     L"Logon form assistant for Internet Explorer", L"Halvorn TAV"},
    {L"hvHMatch.dll", VFT_DLL, "4.2.0.1135", L"4.2.0.1135",
     L"hvHMatch fingerprint minutiae matcher", L"hvHMatch"},
    {L"hvhmatch_config.exe", VFT_APP, "4.2.0.1135", L"4.2.0.1135",
     L"hvHMatch registry configuration tool", L"hvHMatch"},
};

class version_resource : public testing::TestWithParam<shipped_binary> {
protected:
    std::wstring path() const { return g_bin_folder + GetParam().file; }

    // The whole version block through the wide functions.
    std::vector<BYTE> block_w() const
    {
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(path().c_str(), &ignored);
        std::vector<BYTE> block(size);
        if (size == 0 || !GetFileVersionInfoW(path().c_str(), 0, size, block.data()))
            block.clear();
        return block;
    }

    static std::wstring string_value(std::vector<BYTE>& block, const wchar_t* name)
    {
        const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(block.data(), query.c_str(), &value, &length) || !value)
            return L"<missing>";
        // The length counts the terminator; the text stops at it either way.
        return std::wstring(static_cast<const wchar_t*>(value));
    }
};

// The fixed part through the narrow functions, as the trace file header reads it.
TEST_P(version_resource, fixed_part_gives_the_binarys_version)
{
    const std::wstring path_w = path();
    const std::string path_a(path_w.begin(), path_w.end());  // the file names are ASCII
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path_a.c_str(), &ignored);
    ASSERT_NE(size, 0u) << "no version block in " << path_a << ", error " << GetLastError();
    std::vector<BYTE> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(path_a.c_str(), 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);

    char file_version[64];
    std::snprintf(file_version, sizeof file_version, "%d.%d.%d.%d", HIWORD(fixed->dwFileVersionMS),
                  LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS));
    EXPECT_STREQ(file_version, GetParam().version);
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
    EXPECT_EQ(fixed->dwFileType, GetParam().file_type);
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
    EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u) << "a shipped binary is no debug or pre-release build";
}

TEST_P(version_resource, texts_name_the_binary_and_its_version)
{
    std::vector<BYTE> block = block_w();
    ASSERT_FALSE(block.empty()) << "no version block, error " << GetLastError();

    WORD* translation = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                               &length));
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(translation[0], 0x0409);  // US English
    EXPECT_EQ(translation[1], 1200);    // Unicode

    const struct {
        const wchar_t* name;
        const wchar_t* expected;
    } texts[] = {
        {L"FileVersion", GetParam().version_text},
        {L"ProductVersion", GetParam().version_text},
        {L"FileDescription", GetParam().description},
        {L"OriginalFilename", GetParam().file},
        {L"ProductName", GetParam().product},
    };
    for (const auto& text : texts)
        EXPECT_EQ(string_value(block, text.name), text.expected) << "value " << testing::PrintToString(text.name);
}

INSTANTIATE_TEST_SUITE_P(shipped, version_resource, testing::ValuesIn(kShipped),
                         [](const testing::TestParamInfo<shipped_binary>& info) {
                             std::string name;
                             for (const wchar_t* c = info.param.file; *c; ++c)
                                 name += std::iswalnum(*c) ? static_cast<char>(*c) : '_';
                             return name;
                         });

// The configuration tool writes the machine's keys. Without a requested execution level Windows
// treats it as a legacy program and, unelevated, quietly redirects those writes into the user's
// virtual store: the tool would report success while the library never sees its settings.
// With "asInvoker" the writes reach the machine keys or fail, and the tool says which.
TEST(configuration_tool, manifest_asks_to_run_as_invoker_so_machine_writes_are_not_virtualised)
{
    const std::wstring path = g_bin_folder + L"hvhmatch_config.exe";
    HMODULE image = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(image, nullptr) << "error " << GetLastError();
    // The manifest Windows reads when it starts a program: resource 1 of type 24.
    const HRSRC found = FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    std::string manifest;
    if (found) {
        const HGLOBAL loaded = LoadResource(image, found);
        const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
        if (bytes)
            manifest.assign(bytes, SizeofResource(image, found));
    }
    FreeLibrary(image);
    ASSERT_FALSE(manifest.empty()) << "no application manifest";
    std::string compact;
    for (char c : manifest)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            compact += c;
    const std::regex level(
        "<trustInfoxmlns=\"urn:schemas-microsoft-com:asm\\.v3\"><security><requestedPrivileges>"
        "<requestedExecutionLevellevel=\"asInvoker\"uiAccess=\"false\"/></requestedPrivileges></security>"
        "</trustInfo>");
    EXPECT_TRUE(std::regex_search(compact, level)) << manifest;
}

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: install_version_test <folder of the installed binaries>\n");
        return 2;
    }
    g_bin_folder.assign(argv[1], argv[1] + std::char_traits<char>::length(argv[1]));
    if (!g_bin_folder.empty() && g_bin_folder.back() != L'\\' && g_bin_folder.back() != L'/')
        g_bin_folder += L'\\';
    return RUN_ALL_TESTS();
}
