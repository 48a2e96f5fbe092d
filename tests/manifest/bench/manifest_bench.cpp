// Time per manifest of loading (from text and from files) and writing, over the sample
// manifests and a set of generated ones shaped like trained logons: one or two forms, a few
// fields each, a name table, URLs. Then hostile manifests at the reader's bounds, built of
// referencing fields, each beside the time expat alone needs for the same text.
#include "manifest/limits.h"
#include "manifest/loading.h"
#include "manifest/manifest.h"
#include "manifest/name_escaping.h"
#include "manifest/xmlwriter.h"
#include "tests/manifest/sample_manifests.h"

#include <expat.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string site(int i)
{
    return "login" + std::to_string(i % 37) + ".site" + std::to_string(i) + ".example.com";
}

manifest_t generated_manifest(int i)
{
    manifest_t m;
    m.descriptor.id = "{0000" + std::to_string(10000 + i) + "-1c2d-4e5f-8a9b-0c1d2e3f4a5b}";
    m.descriptor.created = "2012-01-02 03:04:05";
    m.descriptor.modified = "2012-06-07 08:09:10";
    m.descriptor.source = "training";
    m.descriptor.storage_id = "store-" + std::to_string(i);
    const int forms = 1 + (i % 4 == 0);
    for (int k = 0; k < forms; ++k) {
        form_t form;
        form.fcontext = k == 0 ? fcontext_t{formtype_logon, 0, -1} : fcontext_t{formtype_pchange, 1, 0};
        detection_t& d = form.detection;
        d.caption = k == 0 ? "*Sign in to Site " + std::to_string(i) + "*" : "Change password*";
        d.web_murl = "https://" + site(i) + "/account/" + (k == 0 ? "login" : "password") + "?next=%2Fhome&x=1";
        d.web_qurl = i % 3 ? "https://" + site(i) + "/home" : "";
        d.web_checkurl = true;
        std::string names = "101";
        for (const char* n : {"loginForm", "user.name", "pass:word", "remember", "submit@btn", "token"})
            names += ":" + escape_name(n + std::to_string(i % 5));
        d.names = names;
        form.options.choosename = "Site " + std::to_string(i) + (k ? " (change)" : "");
        form.options.ownernote = "Account note with \"quotes\" & <markup>";
        form.options.submittype = submittype_dosubmit;
        const int fields = 3 + (i % 6);
        for (int f = 0; f < fields; ++f) {
            field_t x;
            x.type = f == fields - 1 ? fieldtype_button : fieldtype_edit;
            x.displayname = "Field " + std::to_string(f) + " of form " + std::to_string(k);
            x.path_ext = "[sid]0." + std::to_string(f + 1) + ".2..";
            x.dbname = f == 0 ? "username" : f == 1 ? "password" : "extra" + std::to_string(f);
            x.password = f == 1;
            x.useit = f < 2;
            x.submit = f == fields - 1;
            if (f == 2)
                x.value.value = "pre-filled\nvalue 100%";
            if (k == 1 && f == 0) {
                x.rfield = rfield_in;
                x.rfieldform = 0;
                x.rfieldindex = 1;
            }
            form.fields.push_back(x);
        }
        m.forms.push_back(form);
    }
    return m;
}

double seconds_now()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) / double(frequency.QuadPart);
}

bool write_file(const std::wstring& path, const std::string& bytes)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
    return ok && written == bytes.size();
}

// Expat over the text with no handlers: the least any load of it can take.
bool expat_only(const std::string& text)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser)
        return false;
    const bool ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok;
}

struct hostile_case_t {
    const char* name;
    std::string text;
};

// One form of fields that all refer by kind alone, with no password field to fall back on: each
// one once meant a search of the forms and a scan of its form.
std::string referencing_fields(size_t fields, size_t padding)
{
    const std::string pad(padding, 'p');
    std::string text = "<manifest><forms><form><fields>\n";
    for (size_t i = 0; i < fields; ++i)
        text += padding ? "<field rfield='in' displayname='" + pad + "'/>\n" : "<field rfield='in'/>\n";
    text += "</fields></form></forms></manifest>\n";
    return text;
}

// Forms up to the bound whose fields all refer to the last form by name, at a position past
// its end (so each falls back on a password field that the form does not have).
std::string references_to_the_last_form()
{
    const size_t forms = k_max_manifest_forms;
    const size_t per_form = k_max_manifest_fields / forms;
    std::string text = "<manifest><forms>\n";
    for (size_t i = 0; i < forms; ++i) {
        text += "<form><fcontext name='" + std::to_string(i + 2) + "'/><fields>";
        for (size_t k = 0; k < per_form; ++k)
            text += "<field rfield='in' rfieldindex='99' rfieldform='" + std::to_string(forms + 1) + "'/>";
        text += "</fields></form>\n";
    }
    text += "</forms></manifest>\n";
    return text;
}

int run_hostile_cases()
{
    // The padded text grows by one byte per field with each byte of padding.
    const size_t n = k_max_manifest_fields;
    const size_t padding = 1 + (k_max_manifest_bytes - referencing_fields(n, 1).size()) / n;
    const std::vector<hostile_case_t> cases = {
        {"10,000 referencing fields in one form", referencing_fields(n, 0)},
        {"the same, filled up to the byte cap", referencing_fields(n, padding)},
        {"1,000 forms of fields referring to the last", references_to_the_last_form()},
    };

    std::printf("\nhostile manifests, best of 5 rounds:\n");
    int status = 0;
    for (const hostile_case_t& c : cases) {
        double best_load = 1e9, best_expat = 1e9;
        manifest_t m;
        for (int r = 0; r < 5; ++r) {
            double t0 = seconds_now();
            const bool loaded = load_manifest_string(c.text, L"hostile", m);
            double t1 = seconds_now();
            const bool parsed = expat_only(c.text);
            double t2 = seconds_now();
            if (!loaded || !parsed) {
                std::printf("%s: does not load\n", c.name);
                status = 1;
                break;
            }
            best_load = std::min(best_load, t1 - t0);
            best_expat = std::min(best_expat, t2 - t1);
        }
        size_t fields = 0;
        for (const form_t& f : m.forms)
            fields += f.fields.size();
        std::printf("%-46s %9zu bytes %6zu fields: load %8.2f ms, expat alone %8.2f ms\n", c.name, c.text.size(),
                    fields, best_load * 1e3, best_expat * 1e3);
    }
    return status;
}

}  // namespace

int main()
{
    std::vector<std::string> texts;
    for (const sample_manifest_t& s : sample_manifests())
        texts.push_back(s.text);
    for (int i = 0; i < 193; ++i) {
        manifest_t m = generated_manifest(i);
        texts.push_back(manifest_to_xml(m));
    }
    size_t bytes = 0;
    for (const std::string& t : texts)
        bytes += t.size();

    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"hv_manifest_bench_" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    std::vector<std::wstring> files;
    for (size_t i = 0; i < texts.size(); ++i) {
        files.push_back(folder + L"\\m" + std::to_wstring(i) + L".xml");
        if (!write_file(files.back(), texts[i])) {
            std::printf("cannot write %ls\n", files.back().c_str());
            return 1;
        }
    }

    const int rounds = 20;
    double best_text = 1e9, best_file = 1e9, best_write = 1e9;
    size_t failures = 0, written_bytes = 0;
    std::vector<manifest_t> loaded(texts.size());
    for (int r = 0; r < rounds; ++r) {
        double t0 = seconds_now();
        for (size_t i = 0; i < texts.size(); ++i)
            failures += !load_manifest_string(texts[i], L"bench", loaded[i]);
        double t1 = seconds_now();
        for (size_t i = 0; i < files.size(); ++i)
            failures += !load_manifest_file(files[i], loaded[i]);
        double t2 = seconds_now();
        written_bytes = 0;
        for (manifest_t& m : loaded)
            written_bytes += manifest_to_xml(m).size();
        double t3 = seconds_now();
        best_text = std::min(best_text, t1 - t0);
        best_file = std::min(best_file, t2 - t1);
        best_write = std::min(best_write, t3 - t2);
    }
    for (const std::wstring& f : files)
        DeleteFileW(f.c_str());
    RemoveDirectoryW(folder.c_str());

    const double n = double(texts.size());
    std::printf("manifests: %zu, average size %zu bytes, best of %d rounds\n", texts.size(),
                bytes / texts.size(), rounds);
    std::printf("load from text : %8.1f us per manifest\n", best_text / n * 1e6);
    std::printf("load from file : %8.1f us per manifest\n", best_file / n * 1e6);
    std::printf("write          : %8.1f us per manifest (%zu bytes in all)\n", best_write / n * 1e6,
                written_bytes);
    if (failures) {
        std::printf("%zu loads failed\n", failures);
        return 1;
    }
    return run_hostile_cases();
}
