// Loading from files and texts, and every way a load can fail.
#include "manifest/loading.h"
#include "manifest/manifest.h"
#include "manifest/xmlreader.h"
#include "support/fileload_error.h"
#include "support/folders.h"
#include "support/text.h"

#include "tests/manifest/traced_errors.h"
#include "tests/trace/trace_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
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
    // A well-formed document just under the cap loads; one byte more is refused unread: a text
    // that is malformed from its first byte gives the size, not a parse error.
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
    EXPECT_EQ(load_error(text), "manifest of 16777217 bytes is larger than the limit of 16777216 bytes.\n");
    text[0] = '>';
    EXPECT_EQ(load_error(text), "manifest of 16777217 bytes is larger than the limit of 16777216 bytes.\n");
}

std::string repeated(const std::string& piece, size_t count)
{
    std::string out;
    out.reserve(piece.size() * count);
    for (size_t i = 0; i < count; ++i)
        out += piece;
    return out;
}

// Every bound is reached without error and refused one element later, at that element's start;
// a refused text leaves the manifest empty (load_error checks it).
TEST(ManifestLoading, BoundsOnNestingAndElementCounts)
{
    const std::string fields_of_form = "<form><fields>" + repeated("<field/>", 2500) + "</fields></form>";
    const std::string entries = repeated(
        "<process name='p'><classes><class name='c'><caption name='x'/><caption name='y'/></class>"
        "</classes></process>", 250);  // 4 counted elements each
    struct row_t {
        const char* what;
        std::string text;
        const char* error;  // null: loads
    } rows[] = {
        {"64 levels", "<manifest>\n" + repeated("<x>", 63) + repeated("</x>", 63) + "</manifest>", nullptr},
        {"65 levels", "<manifest>\n" + repeated("<x>", 64) + repeated("</x>", 64) + "</manifest>",
         "elements nested deeper than 64 at line 2 [189].\n"},
        {"2 million levels", "<manifest>\n" + repeated("<x>", 2000000) + repeated("</x>", 2000000) + "</manifest>",
         "elements nested deeper than 64 at line 2 [189].\n"},
        {"65 levels in the tree", "<manifest><options><processes><process><classes><class><caption>\n" +
                                      repeated("<x>", 58) + repeated("</x>", 58) +
                                      "</caption></class></classes></process></processes></options></manifest>",
         "elements nested deeper than 64 at line 2 [171].\n"},
        {"1000 forms", "<manifest><forms>\n" + repeated("<form/>", 1000) + "</forms></manifest>", nullptr},
        {"1001 forms", "<manifest><forms>\n" + repeated("<form/>", 1001) + "</forms></manifest>",
         "more than 1000 forms at line 2 [7000].\n"},
        {"2 million forms", "<manifest><forms>\n" + repeated("<form/>", 2000000) + "</forms></manifest>",
         "more than 1000 forms at line 2 [7000].\n"},
        {"forms outside the tree", "<manifest>" + repeated("<form/>", 2000) + "<forms><junk>" +
                                       repeated("<form/>", 2000) + "</junk></forms></manifest>", nullptr},
        {"10000 fields", "<manifest><forms>\n" + repeated(fields_of_form, 4) + "</forms></manifest>", nullptr},
        {"10001 fields", "<manifest><forms>\n" + repeated(fields_of_form, 4) +
                             "\n<form><fields><field/></fields></form></forms></manifest>",
         "more than 10000 fields at line 3 [14].\n"},
        {"1000 process entries", "<manifest><options><processes>\n" + entries + "</processes></options></manifest>",
         nullptr},
        {"1001 process entries", "<manifest><options><processes>\n" + entries +
                                     "\n<process/></processes></options></manifest>",
         "more than 1000 process, class and caption elements at line 3 [0].\n"},
    };
    for (const row_t& r : rows)
        EXPECT_EQ(load_error(r.text), r.error ? r.error : "(loaded)") << r.what;

    manifest_t m;
    loadM_properlyS(L"mem", rows[4].text, m);
    EXPECT_EQ(m.forms.size(), 1000u);
    loadM_properlyS(L"mem", rows[8].text, m);
    ASSERT_EQ(m.forms.size(), 4u);
    EXPECT_EQ(m.forms[3].fields.size(), 2500u);
    loadM_properlyS(L"mem", rows[10].text, m);
    EXPECT_EQ(m.processes.at(L"p").classes.at(L"c").captions.size(), 2u);
}

// The bounds are enforced by the element handler; what it raises stops expat there and leaves
// the load, so the malformed text after it is never read.
TEST(ManifestLoading, AnErrorRaisedInAHandlerEndsTheParse)
{
    const std::string text = "<manifest><forms>\n" + repeated("<form/>", 1001) + "</wrong>\x01\n</manifest>";
    EXPECT_EQ(load_error(text), "more than 1000 forms at line 2 [7000].\n");
    manifest_t m = filled_manifest();
    EXPECT_FALSE(load_manifest_string(text, L"mem", m));
    expect_cleared(m, "handler error");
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

// A folder of its own under the temporary folder, removed with everything written into it.
class temp_folder_t {
public:
    temp_folder_t()
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder_ = std::wstring(temp) + L"hv_manifest_test_" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder_.c_str(), nullptr);
    }
    ~temp_folder_t()
    {
        for (const std::wstring& f : files_)
            DeleteFileW(f.c_str());
        RemoveDirectoryW((folder_ + L"\\sub").c_str());
        RemoveDirectoryW(folder_.c_str());
    }
    temp_folder_t(const temp_folder_t&) = delete;
    temp_folder_t& operator=(const temp_folder_t&) = delete;

    const std::wstring& path() const { return folder_; }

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

    // A file of `size` bytes that holds `head` and then zeros; the zeros take no disk space.
    std::wstring sized_file(const std::wstring& name, const std::string& head, uint64_t size)
    {
        const std::wstring path = write_file(name, head);
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(h, INVALID_HANDLE_VALUE);
        LARGE_INTEGER end;
        end.QuadPart = static_cast<LONGLONG>(size);
        EXPECT_TRUE(SetFilePointerEx(h, end, nullptr, FILE_BEGIN) && SetEndOfFile(h));
        CloseHandle(h);
        return path;
    }

private:
    std::wstring folder_;
    std::vector<std::wstring> files_;
};

class ManifestFiles : public ::testing::Test {
protected:
    std::wstring write_file(const std::wstring& name, const std::string& bytes)
    {
        return temp_.write_file(name, bytes);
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
    temp_folder_t temp_;
    const std::wstring& folder_ = temp_.path();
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

// Sizes are read before anything is mapped: a file over the cap is refused for its size, also
// where a mapping could never be made (3 GiB in a 32-bit process) or where the low 32 bits of
// the size look small (4 GiB and 100 bytes).
TEST_F(ManifestFiles, FileSizeIsCheckedBeforeMapping)
{
    const std::string head = "<manifest><descriptor id='sized'/><!--";
    const std::string tail = "--></manifest>";
    std::string text = head;
    text.append(k_max_manifest_bytes - head.size() - tail.size(), ' ');
    text += tail;
    manifest_t m;
    loadM_properly(write_file(L"at_cap.xml", text), m);
    EXPECT_EQ(m.descriptor.id, "sized");

    struct row_t {
        uint64_t size;
        const char* error;
    } rows[] = {
        {k_max_manifest_bytes + 1, "manifest of 16777217 bytes is larger than the limit of 16777216 bytes.\n"},
        {3ull << 30, "manifest of 3221225472 bytes is larger than the limit of 16777216 bytes.\n"},
        {(4ull << 30) + 100, "manifest of 4294967396 bytes is larger than the limit of 16777216 bytes.\n"},
    };
    for (const row_t& r : rows) {
        const std::wstring path = temp_.sized_file(L"big.xml", "<manifest/>", r.size);
        manifest_t loaded = filled_manifest();
        try {
            loadM_properly(path, loaded);
            ADD_FAILURE() << r.size << " loaded";
        } catch (const errors::fileload_error& e) {
            ADD_FAILURE() << r.size << " file problem " << e.code;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), r.error) << r.size;
        }
        expect_cleared(loaded, "big file");
    }
}

// --- trace lines of failed loads ---

class ManifestLoadTraces : public tracetest::TracingOn {
protected:
    temp_folder_t temp_;
};

TEST_F(ManifestLoadTraces, FailedFileLoadsTraceTheProblem)
{
    const std::wstring missing = temp_.path() + L"\\Missing.xml";
    const std::wstring empty = temp_.write_file(L"Empty.xml", "");
    const std::wstring bad = temp_.write_file(L"bad.xml", "<manifest>\n<forms></manifest>");
    const std::wstring big = temp_.sized_file(L"big.xml", "", k_max_manifest_bytes + 1);
    const std::string symbolic_missing = wide_to_utf8(path_to_symbolic(missing));
    const std::string symbolic_empty = wide_to_utf8(path_to_symbolic(empty));
    manifest_t m;
    EXPECT_FALSE(load_manifest_file(L"alien|" + missing, m));
    EXPECT_FALSE(load_manifest_file(L"Z:\\No Such\\Store\\M.xml", m));
    EXPECT_FALSE(load_manifest_file(empty, m));
    EXPECT_FALSE(load_manifest_file(bad, m));
    EXPECT_FALSE(load_manifest_file(big, m));
    EXPECT_THAT(traced_errors(),
                ::testing::ElementsAre(
                    "1 File problem [notfound]: '" + symbolic_missing + "'",
                    "1 File problem [notfound]: 'z:\\no such\\store\\m.xml'",
                    "2 File problem [noaccess]: '" + symbolic_empty + "'",
                    "0 loadM_properly: mismatched tag at line 2 [9].\n",
                    "0 loadM_properly: manifest of 16777217 bytes is larger than the limit of 16777216 bytes.\n"));
    EXPECT_EQ(symbolic_missing.find("alien|"), std::string::npos);
}

TEST_F(ManifestLoadTraces, FailedTextLoadsTraceTheParseError)
{
    manifest_t m;
    EXPECT_FALSE(load_manifest_string("<manifest><forms>", L"name", m));
    EXPECT_FALSE(load_manifest_string("<manifest>\n" + repeated("<x>", 64), L"name", m));
    EXPECT_TRUE(load_manifest_string(k_small, L"name", m));
    EXPECT_THAT(traced_errors(), ::testing::ElementsAre("0 loadM_properlyS: no element found at line 1 [17].\n",
                                                      "0 loadM_properlyS: elements nested deeper than 64 at line 2 [189].\n"));
}

}  // namespace
