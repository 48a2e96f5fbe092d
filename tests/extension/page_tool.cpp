// page_tool: what the plug-in's enumeration sees on a saved page, and what training makes of it.
//
//   page_tool [--train] page.html [url]
//
// Loads the page into the browser stand-in's page model (its frames from the files beside it;
// the page's URL from its "saved from url=" comment unless one is given) and prints one line per
// control, in enumeration order: kind, path, name, id, label, visibility with the screen box,
// form and, for a control of a frame, the frame's URL.
//
// With --train it then prints the manifest that training builds from the page (as XML, shown in
// a browser window titled with the page's title), reads that text back and tells whether the
// manifest's form is found on the page. Exit code 1 when the page gives no manifest.
#include "include_extension/Controls.h"
#include "manifest/loading.h"
#include "manifest/page_training.h"
#include "manifest/xmlwriter.h"

#include "support/com/bstr.h"
#include "support/text.h"
#include "tests/ie_standin/page_model.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

void print_row(const std::string& kind, const std::string& path, const std::string& name, const std::string& id,
               const std::string& label, const std::string& visibility, const std::string& form,
               const std::string& frame)
{
    std::printf("%-7s %-18s %-20s %-20s %-28s %-26s %-14s %s\n", kind.c_str(), path.c_str(), name.c_str(), id.c_str(),
                label.c_str(), visibility.c_str(), form.c_str(), frame.c_str());
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string visibility_of(const ffcontrol& control)
{
    RECT box = {};
    control.screenrect(box);
    char text[96];
    std::snprintf(text, sizeof text, "%s (%ld,%ld)-(%ld,%ld)", control.isVisible() ? "visible" : "hidden",
                  static_cast<long>(box.left), static_cast<long>(box.top), static_cast<long>(box.right),
                  static_cast<long>(box.bottom));
    return text;
}

// Trains the page as a tab shows it and prints the manifest; 0 when one was made and its form
// is found on the page again.
int print_training(hvcom::com_object<ie_standin::document>* page, const std::wstring& url)
{
    auto tab = ie_standin::browser::create();
    tab->show(page);
    tab->create_windows();
    IHTMLDocument2* document = static_cast<IHTMLDocument2*>(page);
    manifest_t manifest;
    int status = 1;
    try {
        if (!manifest_from_page(document, url, tab->windows()->tab(), false, manifest)) {
            std::printf("training: no controls to train\n");
        } else {
            const std::string xml = manifest_to_xml(manifest);
            std::printf("training manifest:\n%s", xml.c_str());
            manifest_t back;
            if (!load_manifest_string(xml, L"trained", back) || back.forms.empty()) {
                std::printf("read back: the manifest does not load\n");
            } else {
                const bool found = iecontrols(document).hasform(back.forms[0]);
                std::printf("read back: %s\n", found ? "its form is found on the page" : "its form is NOT found on the page");
                status = found ? 0 : 1;
            }
        }
    } catch (const std::exception& e) {
        std::printf("training: %s\n", e.what());
    }
    tab->show(nullptr);
    return status;
}

int run(int argc, wchar_t** argv)
{
    const bool train = argc > 1 && std::wstring(argv[1]) == L"--train";
    if (train) {
        --argc;
        ++argv;
    }
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: page_tool [--train] page.html [url]\n");
        return 2;
    }
    // The page's own URL names its folder, where its frames are looked up.
    wchar_t path[MAX_PATH];
    const DWORD length = GetFullPathNameW(argv[1], MAX_PATH, path, nullptr);
    std::string bytes;
    if (length == 0 || length >= MAX_PATH || !ie_standin::read_file_bytes(path, bytes)) {
        std::fprintf(stderr, "page_tool: cannot read %s\n", wide_to_utf8(argv[1]).c_str());
        return 2;
    }
    auto page = ie_standin::load_page_file(path, argc == 3 ? argv[2] : L"");
    IHTMLDocument2* document = static_cast<IHTMLDocument2*>(page.get());
    hvcom::bstr_owner url;
    document->get_URL(&url);

    iecontrols list(document);
    const controllist_t labelled(list, wide_to_utf8(url.str()));
    std::printf("page %s: %u controls\n", wide_to_utf8(url.str()).c_str(),
                static_cast<unsigned>(list.controls.size()));
    print_row("kind", "path", "name", "id", "label", "visibility", "form", "frame");
    for (std::size_t i = 0; i < list.controls.size(); ++i) {
        const ffcontrol& c = list.controls[i];
        print_row(controlkind_name(c.kind), c.path, quoted(wide_to_utf8(c.m_esName)), quoted(wide_to_utf8(c.m_esId)),
                  quoted(labelled.controls[i].displayname), visibility_of(c), quoted(c.form), c.parent);
    }
    return train ? print_training(page.get(), url.str()) : 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    try {
        CoInitialize(nullptr);
        const int status = run(argc, argv);
        CoUninitialize();
        return status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "page_tool: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "page_tool: failed\n");
    }
    return 1;
}
