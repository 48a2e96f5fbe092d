// Loading from files and texts, and every way a load can fail.
#include "manifest/loading.h"
#include "manifest/manifest.h"
#include "manifest/xmlreader.h"
#include "support/fileload_error.h"
#include "support/text.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <stdexcept>
#include <string>

namespace {

const char* const k_small = "<manifest><descriptor id='small'/><forms><form/></forms></manifest>";

// A manifest that already holds something, to see that a load replaces or clears it.
manifest_t filled_manifest()
{
    manifest_t m;
    m.descriptor.id = "old";
    m.forms.resize(2);
    m.processes[L"all"].flags = 1;
    m.alien = true;
    m.path = "old path";
    m.selectedform = 1;
    return m;
}

void expect_cleared(const manifest_t& m, const std::string& what)
{
    EXPECT_TRUE(m.descriptor.empty()) << what;
    EXPECT_TRUE(m.forms.empty()) << what;
    EXPECT_TRUE(m.processes.empty()) << what;
    EXPECT_FALSE(m.alien) << what;
    EXPECT_TRUE(m.path.empty()) << what;
    EXPECT_EQ(m.selectedform, -1) << what;
}

// The error text of loading `text`, or "(loaded)".
std::string load_error(const std::string& text)
{
    manifest_t m = filled_manifest();
    try {
        loadM_properlyS(L"mem", text, m);
        return "(loaded)";
    } catch (const std::runtime_error& e) {
        expect_cleared(m, text.substr(0, 80));
        return e.what();
    }
}

TEST(ManifestLoading, TextLoadReplacesWhatTheManifestHeld)
{
    manifest_t m = filled_manifest();
    loadM_properlyS(L"C:\\store\\a.xml", k_small, m);
    EXPECT_EQ(m.descriptor.id, "small");
    EXPECT_EQ(m.forms.size(), 1u);
    EXPECT_TRUE(m.processes.empty());
    EXPECT_FALSE(m.alien);
    EXPECT_EQ(m.path, "C:\\store\\a.xml");
    EXPECT_EQ(m.selectedform, -1);

    loadM_properlyS(L"alien|C:\\other\\caf\u00e9.xml", k_small, m);
    EXPECT_TRUE(m.alien);
    EXPECT_EQ(m.path, "C:\\other\\caf\xC3\xA9.xml");
    EXPECT_EQ(m.fullpath(), L"alien|C:\\other\\caf\u00e9.xml");

    loadM_properlyS(L"ALIEN|x", k_small, m);
    EXPECT_FALSE(m.alien) << "the prefix is matched in exact case";
    EXPECT_EQ(m.path, "ALIEN|x");
}

TEST(ManifestLoading, MalformedXmlNamesMessageLineAndColumn)
{
    EXPECT_EQ(load_error("<manifest>\n  <forms>\n  </form>\n</manifest>"),
              "mismatched tag at line 3 [4].\n");
    EXPECT_EQ(load_error("<manifest><descriptor id='a' id='b'/></manifest>"),
              "duplicate attribute at line 1 [29].\n");
}

TEST(ManifestLoading, TruncatedAndEmptyDocumentsDoNotLoad)
{
    EXPECT_EQ(load_error(""), "no element found at line 1 [0].\n");
    EXPECT_EQ(load_error("<manifest><forms><form><detection caption='x'/>"),
              "no element found at line 1 [47].\n");
    EXPECT_EQ(load_error("<manifest><descriptor id='cut"), "unclosed token at line 1 [10].\n");
    EXPECT_EQ(load_error("   "), "no element found at line 1 [3].\n");
}

TEST(ManifestLoading, EntityDeclarationsAreRefused)
{
    const char* documents[] = {
        "<!DOCTYPE manifest [<!ENTITY e 'x'>]><manifest><descriptor id='&e;'/></manifest>",
        "<!DOCTYPE manifest [<!ENTITY % p 'x'>]><manifest/>",
        "<!DOCTYPE manifest [<!ENTITY ext SYSTEM 'file:///C:/windows/win.ini'>]>"
        "<manifest><descriptor id='&ext;'/></manifest>",
        "<?xml version='1.0'?><!DOCTYPE lolz [<!ENTITY lol 'lol'>"
        "<!ENTITY lol2 '&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;'>"
        "<!ENTITY lol3 '&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;'>]>"
        "<manifest><descriptor id='&lol3;'/></manifest>",
    };
    for (const char* doc : documents) {
        const std::string error = load_error(doc);
        EXPECT_EQ(error.find("entity declarations are not accepted at line 1 ["), 0u) << doc << "\n" << error;
    }
    // After a parameter-entity reference that it does not read, expat ignores the declarations
    // that follow: nothing is declared, so nothing is expanded.
    manifest_t skipped;
    loadM_properlyS(L"mem", "<!DOCTYPE manifest [%p; <!ENTITY e 'boom'>]><manifest><descriptor id='[&e;]'/>"
                            "</manifest>", skipped);
    EXPECT_EQ(skipped.descriptor.id, "[]");
    EXPECT_EQ(load_error("<!DOCTYPE manifest><manifest/>"), "(loaded)") << "a plain doctype is harmless";
    EXPECT_EQ(load_error("<!DOCTYPE manifest SYSTEM 'm.dtd'><manifest/>"), "(loaded)")
        << "an external subset is not read";
    EXPECT_EQ(load_error("<manifest><descriptor id='&undeclared;'/></manifest>"),
              "undefined entity at line 1 [10].\n");
}

TEST(ManifestLoading, ControlCharactersAndBadBytesAreParseErrors)
{
    struct row_t {
        std::string text;
        const char* message;
    } rows[] = {
        {"<manifest><descriptor id='a\x01z'/></manifest>", "not well-formed (invalid token)"},
        {"<manifest><descriptor id='&#1;'/></manifest>", "reference to invalid character number"},
        {"<manifest><descriptor id='&#0;'/></manifest>", "reference to invalid character number"},
        {std::string("<manifest><descriptor id='a\0b'/></manifest>", 40), "not well-formed (invalid token)"},
        {"<manifest><descriptor id='\xC3\x28'/></manifest>", "not well-formed (invalid token)"},
        {"<manifest>\x1b</manifest>", "not well-formed (invalid token)"},
    };
    for (const row_t& r : rows) {
        const std::string error = load_error(r.text);
        EXPECT_EQ(error.find(std::string(r.message) + " at line 1 ["), 0u) << error;
    }
}

TEST(ManifestLoading, InputsAboveTheCapAreRefused)
{
    // A well-formed document just under the cap loads; one byte more is refused unread.
    const std::string head = "<manifest><descriptor id='big'/><!--";
    const std::string tail = "--></manifest>";
    std::string text = head;
    text.append(k_max_manifest_bytes - head.size() - tail.size(), 'x');
    text += tail;
    ASSERT_EQ(text.size(), k_max_manifest_bytes);
    manifest_t m;
    loadM_properlyS(L"big", text, m);
    EXPECT_EQ(m.descriptor.id, "big");

    text.insert(head.size(), "x");
    const auto start = std::chrono::steady_clock::now();
    const std::string error = load_error(text);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(error, "manifest of 16777217 bytes is larger than the limit of 16777216 bytes.\n");
}

TEST(ManifestLoading, DeepNestingOfUnknownElements)
{
    const int depth = 200000;
    std::string text = "<manifest><descriptor id='deep'/>";
    for (int i = 0; i < depth; ++i)
        text += "<x>";
    for (int i = 0; i < depth; ++i)
        text += "</x>";
    text += "<forms><form/></forms></manifest>";
    manifest_t m;
    loadM_properlyS(L"deep", text, m);
    EXPECT_EQ(m.descriptor.id, "deep");
    EXPECT_EQ(m.forms.size(), 1u);
}

TEST(ManifestLoading, StringLoaderReportsInsteadOfRaising)
{
    manifest_t m = filled_manifest();
    EXPECT_FALSE(load_manifest_string("<manifest><forms>", L"name", m));
    expect_cleared(m, "failed string load");
    EXPECT_TRUE(load_manifest_string(k_small, L"alien|name", m));
    EXPECT_TRUE(m.alien);
    EXPECT_EQ(m.path, "name");
}

// --- files ---

class ManifestFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
        folder_ = std::wstring(temp) + L"hv_manifest_test_" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder_.c_str(), nullptr);
    }
    void TearDown() override
    {
        for (const std::wstring& f : files_)
            DeleteFileW(f.c_str());
        RemoveDirectoryW((folder_ + L"\\sub").c_str());
        RemoveDirectoryW(folder_.c_str());
    }
    std::wstring write_file(const std::wstring& name, const std::string& bytes)
    {
        const std::wstring path = folder_ + L"\\" + name;
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(h, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        if (!bytes.empty())
            WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(h);
        files_.push_back(path);
        return path;
    }
    int32_t fileload_code(const std::wstring& path, std::string* message = nullptr)
    {
        manifest_t m = filled_manifest();
        try {
            loadM_properly(path, m);
        } catch (const errors::fileload_error& e) {
            expect_cleared(m, "file load");
            if (message)
                *message = e.what();
            return e.code;
        }
        return 0;
    }
    std::wstring folder_;
    std::vector<std::wstring> files_;
};

TEST_F(ManifestFiles, LoadsAFileAndTheAlienPrefix)
{
    const std::wstring path = write_file(L"caf\u00e9.xml", k_small);
    manifest_t m = filled_manifest();
    loadM_properly(path, m);
    EXPECT_EQ(m.descriptor.id, "small");
    EXPECT_FALSE(m.alien);
    EXPECT_EQ(utf8_to_wide(m.path), path);

    EXPECT_TRUE(load_manifest_file(L"alien|" + path, m));
    EXPECT_TRUE(m.alien);
    EXPECT_EQ(m.fullpath(), L"alien|" + path);
}

TEST_F(ManifestFiles, MissingDirectoryAndUnmappableFiles)
{
    std::string message;
    EXPECT_EQ(fileload_code(L"alien|" + folder_ + L"\\missing.xml", &message), errors::fileload_notfound);
    EXPECT_EQ(message.find("alien|"), std::string::npos) << message;
    EXPECT_NE(message.find("missing.xml"), std::string::npos) << message;

    CreateDirectoryW((folder_ + L"\\sub").c_str(), nullptr);
    EXPECT_EQ(fileload_code(folder_ + L"\\sub"), errors::fileload_notfound);

    EXPECT_EQ(fileload_code(write_file(L"empty.xml", "")), errors::fileload_noaccess);

    const std::wstring locked = write_file(L"locked.xml", k_small);
    HANDLE h = CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(fileload_code(locked), errors::fileload_noaccess);
    CloseHandle(h);
    EXPECT_EQ(fileload_code(locked), 0);

    manifest_t m = filled_manifest();
    EXPECT_FALSE(load_manifest_file(folder_ + L"\\missing.xml", m));
    expect_cleared(m, "load_manifest_file");
}

TEST_F(ManifestFiles, MalformedFileRaisesTheParseError)
{
    const std::wstring path = write_file(L"bad.xml", "<manifest>\n<forms></manifest>");
    manifest_t m = filled_manifest();
    try {
        loadM_properly(path, m);
        FAIL() << "loaded";
    } catch (const errors::fileload_error&) {
        FAIL() << "not a file problem";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "mismatched tag at line 2 [9].\n");
    }
    expect_cleared(m, "bad file");
    EXPECT_FALSE(load_manifest_file(path, m));

    // A file that ends inside an element does not load either.
    EXPECT_FALSE(load_manifest_file(write_file(L"cut.xml", "<manifest><forms><form>"), m));
    expect_cleared(m, "cut file");
}

}  // namespace
