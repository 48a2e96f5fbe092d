// Speed of training on the browser stand-in's page model: the whole build of a manifest from a
// live page (enumeration, labels, the filter, the new form, its XML text) and training's own share
// of it (the filter, the new form and the XML text, from a control list made beforehand), for
// login pages of 10, 100 and 1,000 controls in one form, and for 1,000 controls each in a form of
// its own. Run under Wine; not a test.
//
//   training_benchmark [rounds]
#include "include_extension/Controls.h"
#include "manifest/page_training.h"
#include "manifest/training.h"
#include "manifest/xmlwriter.h"

#include "tests/extension/best_time.h"
#include "tests/extension/generated_pages.h"
#include "tests/ie_standin/page_model.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// count text and password fields, each in a form of its own.
std::string page_of_forms(int count)
{
    std::string html = "<html><body>";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        html += "<form name=f" + n + "><input type=" + (i % 2 ? "password" : "text") + " name=x" + n + "></form>";
    }
    return html + "</body></html>";
}

void measure(const char* shape, int count, const std::string& html, int rounds)
{
    ie_standin::page_options options;
    options.url = L"https://bank.example/login";
    auto page = ie_standin::parse_page(html, options);
    IHTMLDocument2* document = static_cast<IHTMLDocument2*>(page.get());
    const int repeats = std::max(1, 1000 / count);
    size_t fields = 0, bytes = 0;
    const double whole = best_microseconds(rounds, repeats, [&] {
        manifest_t manifest;
        manifest_from_page(document, options.url, nullptr, false, manifest);
        bytes = manifest_to_xml(manifest).size();
        fields = manifest.forms.empty() ? 0 : manifest.forms[0].fields.size();
    });
    iecontrols list(document);
    const controllist_t controls(list, "https://bank.example/login");
    const double own = best_microseconds(rounds, repeats, [&] {
        manifest_t manifest;
        createforms(manifest, nullptr, controls);
        manifest_to_xml(manifest);
    });
    std::printf("%-16s %8d  %12.0f us  %12.0f us  %9.2f us  (%u fields, %u bytes)\n", shape, count, whole, own,
                own / count, static_cast<unsigned>(fields), static_cast<unsigned>(bytes));
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    CoInitialize(nullptr);
    std::printf("page             controls  whole training   own share   own per control\n");
    for (int count : { 10, 100, 1000 })
        measure("one form", count, generated_login_page(count), rounds);
    measure("a form each", 1000, page_of_forms(1000), rounds);
    CoUninitialize();
    return 0;
}
