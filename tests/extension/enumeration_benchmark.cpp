// Speed of the page-control layer on the browser stand-in's page model: enumeration with
// classification (iecontrols), and the labels of a control list (controllist_t), for login
// pages of 10, 100 and 1,000 controls, and the labels of 1,000 to 4,000 controls side by side
// in one form with as many empty LABEL elements naming them. Run under Wine; not a test.
//
//   enumeration_benchmark [rounds]
#include "include_extension/Controls.h"

#include "tests/extension/best_time.h"
#include "tests/extension/generated_pages.h"
#include "tests/ie_standin/page_model.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    CoInitialize(nullptr);
    std::printf("controls  enumeration+classification  labels (control list)  per control\n");
    for (int count : { 10, 100, 1000 }) {
        ie_standin::page_options options;
        options.url = L"https://bank.example/login";
        auto page = ie_standin::parse_page(generated_login_page(count), options);
        IHTMLDocument2* document = static_cast<IHTMLDocument2*>(page.get());
        const int repeats = std::max(1, 2000 / count);
        std::size_t found = 0;
        const double enumerate =
            best_microseconds(rounds, repeats, [&] { found = iecontrols(document).controls.size(); });
        iecontrols list(document);
        const double label =
            best_microseconds(rounds, repeats, [&] { controllist_t copy(list, "https://bank.example/"); });
        std::printf("%8d  %22.0f us  %17.0f us  %9.2f us  (%u listed)\n", count, enumerate, label,
                    (enumerate + label) / count, static_cast<unsigned>(found));
    }
    std::printf("\nside by side  labels (control list)  per control\n");
    for (int count : { 1000, 2000, 4000 }) {
        ie_standin::page_options options;
        options.url = L"https://bank.example/login";
        auto page = ie_standin::parse_page(generated_side_by_side_page(count), options);
        iecontrols list(static_cast<IHTMLDocument2*>(page.get()));
        const double label = best_microseconds(rounds, 1, [&] { controllist_t copy(list, ""); });
        std::printf("%12d  %17.0f us  %9.2f us\n", count, label, label / count);
    }
    CoUninitialize();
    return 0;
}
