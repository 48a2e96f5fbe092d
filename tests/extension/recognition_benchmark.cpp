// Speed of recognising a page against candidate manifests, on the browser stand-in's page model:
// login pages of 10, 100 and 1,000 controls against 1, 10 and 100 manifests (loaded once). Each
// recognition is timed in two parts: the document-model calls (enumerating and classifying the
// controls, reading the URL) and our own work (candidates, URL levels, looking for every form's
// fields among the controls, the order). For comparison, our own work is also timed with the
// fields looked for by comparing each with every control, as the plain rule reads. Run under
// Wine; not a test.
//
//   recognition_benchmark [rounds]
#include "include_extension/Controls.h"
#include "include_extension/document_url.h"
#include "include_extension/page_forms.h"
#include "manifest/loading.h"
#include "manifest/recognition.h"

#include "tests/extension/generated_pages.h"
#include "tests/ie_standin/page_model.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const wchar_t page_url[] = L"https://bank.example/login";

// The URL patterns the manifests use in turn: the whole URL (level 3), another host of the
// domain (5), a wildcard (6) and another site (not matched, fields never looked at).
const char* const patterns[] = { "https://bank.example/login", "https://www.bank.example/login", "[m0]:2:2:bank.example",
                                 "https://other.example/login" };

std::string escaped_fullname(const std::string& id)
{
    return "login^dot;" + id + "^dot;" + id;
}

// Manifest k of a page of count controls: one form with a user name, a password and a button.
// Every fifth names a password field the page lacks.
std::string manifest_text(int k, int count)
{
    std::vector<int> texts, passwords;
    for (int i = 0; i < count; ++i) {
        if (i % 7 == 6 || i % 5 == 4)
            continue;
        (i % 4 == 3 ? passwords : texts).push_back(i);
    }
    const std::string user = "t" + std::to_string(texts[(k * 7) % texts.size()]);
    const std::string pass = k % 5 == 4 ? "p99999" : "p" + std::to_string(passwords[(k * 3) % passwords.size()]);
    const std::string names = "101:" + escaped_fullname(user) + ":login:" + escaped_fullname(pass) + ":" +
                              escaped_fullname("go" + std::to_string(k));
    return "<manifest><forms><form><detection web_murl='" + std::string(patterns[k % 4]) +
           "' web_checkurl='1' names_ext='" + names + "'/><options choosename='Site " + std::to_string(k) +
           "'/><fields>"
           "<field type='edit' dbname='user' path_ext='[sid]0.1.2..' useit='1'/>"
           "<field type='edit' dbname='pass' path_ext='[sid]0.3.2..' password='1' useit='1'/>"
           "<field type='button' path_ext='[sid]0.4.2..' submit='1' useit='1'/>"
           "</fields></form></forms></manifest>";
}

// The plain rule: every fillable field compared with every control in turn.
class plain_page_forms_t : public page_forms_t {
public:
    explicit plain_page_forms_t(const iecontrols& controls) : m_controls(controls) {}
    bool hasform(const form_t& form) const override
    {
        const nametable_t names = split_path(form.detection.names);
        bool found = false;
        for (const field_t& field : form.fields) {
            if (!field_fillable(field))
                continue;
            bool matched = false;
            for (const ffcontrol& control : m_controls.controls)
                if ((matched = control_matches_field(m_controls.nametable, field, control, names)))
                    break;
            if (!matched)
                return false;
            found = true;
        }
        return found;
    }

private:
    const iecontrols& m_controls;
};

using seconds_t = std::chrono::duration<double>;
using clock_type = std::chrono::steady_clock;

struct timing_t {
    double dom_ms = 1e30, own_ms = 1e30, plain_ms = 1e30;
    size_t found = 0, plain_found = 0;
};

timing_t time_recognition(IHTMLDocument2* document, recognition_t& record, int rounds, int repeats)
{
    timing_t best;
    for (int r = 0; r < rounds; ++r) {
        seconds_t dom{}, own{}, plain{};
        for (int i = 0; i < repeats; ++i) {
            const auto t0 = clock_type::now();
            const iecontrols list(document);
            const std::wstring url = getURL(document);
            const auto t1 = clock_type::now();
            build_candidates(record);
            best.found = rank_candidates(record, url, page_controls_forms_t(list));
            const auto t2 = clock_type::now();
            build_candidates(record);
            best.plain_found = rank_candidates(record, url, plain_page_forms_t(list));
            const auto t3 = clock_type::now();
            dom += t1 - t0;
            own += t2 - t1;
            plain += t3 - t2;
        }
        best.dom_ms = std::min(best.dom_ms, dom.count() * 1000 / repeats);
        best.own_ms = std::min(best.own_ms, own.count() * 1000 / repeats);
        best.plain_ms = std::min(best.plain_ms, plain.count() * 1000 / repeats);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    CoInitialize(nullptr);
    std::printf("controls  manifests  document model  own work  own work, plain scan  found\n");
    for (int count : { 10, 100, 1000 }) {
        ie_standin::page_options options;
        options.url = page_url;
        auto page = ie_standin::parse_page(generated_login_page(count), options);
        IHTMLDocument2* document = static_cast<IHTMLDocument2*>(page.get());
        for (int manifests : { 1, 10, 100 }) {
            recognition_t record;
            for (int k = 0; k < manifests; ++k) {
                manifest_t manifest;
                if (!load_manifest_string(manifest_text(k, count), L"bench" + std::to_wstring(k), manifest)) {
                    std::fprintf(stderr, "recognition_benchmark: manifest %d does not load\n", k);
                    return 1;
                }
                record.manifests.push_back(std::move(manifest));
            }
            const int repeats = std::max(1, 2000 / (count + 10 * manifests));
            const timing_t t = time_recognition(document, record, rounds, repeats);
            std::printf("%8d  %9d  %11.3f ms  %5.3f ms  %17.3f ms  %5u%s\n", count, manifests, t.dom_ms, t.own_ms,
                        t.plain_ms, static_cast<unsigned>(t.found), t.found == t.plain_found ? "" : "  (differs!)");
        }
    }
    CoUninitialize();
    return 0;
}
