// page_tool: what the plug-in's enumeration, recognition and training see on a saved page.
//
//   page_tool [--train] page.html [--url URL] [manifest.xml ...]
//
// Loads the page into the browser stand-in's page model (its frames from the files beside it;
// the page's URL from its "saved from url=" comment unless --url gives one) and prints one line
// per control, in enumeration order: kind, path, name, id, label, visibility with the screen
// box, form and, for a control of a frame, the frame's URL.
//
// With manifests (a path may begin with "alien|"), it then recognises the page against them at
// the page's URL and prints the candidates: first those that fit, best first, with '*' before
// the recognised ones, then those left out, each with its URL level, score, the fields in use,
// its manifest and its form.
//
// With --train it first prints the manifest that training builds from the page (as XML; the page
// shown in a browser window titled with its title), reads that text back and recognises the page
// against it too, so a trained manifest is tried against its page at once. Exit code 1 when the
// page trains into no manifest or the trained one does not recognise it.
#include "include_extension/Controls.h"
#include "include_extension/page_forms.h"
#include "manifest/loading.h"
#include "manifest/page_training.h"
#include "manifest/recognition.h"
#include "manifest/xmlwriter.h"

#include "support/com/bstr.h"
#include "support/text.h"
#include "tests/ie_standin/page_model.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

void print_row(const std::string& kind, const std::string& path, const std::string& name, const std::string& id,
               const std::string& label, const std::string& visibility, const std::string& form,
               const std::string& frame)
{
    std::printf("%-7s %-18s %-20s %-20s %-28s %-26s %-14s %s\n", kind.c_str(), path.c_str(), name.c_str(), id.c_str(),
                label.c_str(), visibility.c_str(), form.c_str(), frame.c_str());
}

// Page and manifest text as one printable piece: control bytes as "\n", "\r", "\t" or "\xhh",
// a backslash or '"' with a backslash before it, so that no text makes rows of its own or drives
// the terminal.
std::string printable(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

std::string printable(const std::wstring& text) { return printable(wide_to_utf8(text)); }

std::string quoted(const std::string& text) { return "\"" + printable(text) + "\""; }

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

const char* level_name(int32_t level)
{
    switch (level) {
    case urllevel_unchecked: return "1 unchecked";
    case urllevel_mismatch: return "2 mismatch";
    case urllevel_exact: return "3 exact";
    case urllevel_host_path: return "4 host+path";
    case urllevel_domain_path: return "5 domain+path";
    case urllevel_domain: return "6 domain";
    default: return "0 none";
    }
}

void print_candidate(const char* mark, const candidate_t& c)
{
    const manifest_t& m = *c.manifest;
    std::printf("%s %5d  %-13s  %04x  %-44s  %3d  %s  form %d (name %d) \"%s\"\n", mark, static_cast<int>(c.seq),
                level_name(c.match.urllevel), static_cast<unsigned>(c.match.score()), c.match.text().c_str(),
                static_cast<int>(c.useitcount), printable(m.fullpath()).c_str(),
                static_cast<int>(c.form - m.forms.data()), static_cast<int>(c.form->fcontext.name),
                printable(c.form->options.choosename).c_str());
}

// The manifest training builds from the page, printed and read back into trained; false when the
// page gives none or its text does not load.
bool print_training(hvcom::com_object<ie_standin::document>* page, const std::wstring& url, manifest_t& trained)
{
    auto tab = ie_standin::browser::create();
    tab->show(page);
    tab->create_windows();
    bool loaded = false;
    try {
        manifest_t manifest;
        if (!manifest_from_page(static_cast<IHTMLDocument2*>(page), url, tab->windows()->tab(), false, manifest)) {
            std::printf("\ntraining: no controls to train\n");
        } else {
            const std::string xml = manifest_to_xml(manifest);
            std::printf("\ntraining manifest:\n%s", xml.c_str());
            loaded = load_manifest_string(xml, L"trained", trained);
            if (!loaded)
                std::printf("training: the manifest does not load\n");
        }
    } catch (const std::exception& e) {
        std::printf("\ntraining: %s\n", e.what());
    }
    tab->show(nullptr);
    return loaded;
}

// Recognition of the page's controls at url against the manifests given and the manifest files,
// found the number of forms recognised, given_found whether one of them is of a given manifest;
// 1 when a file does not load, else 0.
int print_recognition(const std::wstring& url, const iecontrols& list, std::vector<manifest_t> given,
                      const std::vector<std::wstring>& files, size_t& found, bool& given_found)
{
    recognition_t record;
    const std::size_t given_count = given.size();
    record.manifests = std::move(given);
    int status = 0;
    for (const std::wstring& file : files) {
        manifest_t manifest;
        if (load_manifest_file(file, manifest))
            record.manifests.push_back(std::move(manifest));
        else {
            std::fprintf(stderr, "page_tool: cannot load manifest %s\n", wide_to_utf8(file).c_str());
            status = 1;
        }
    }
    build_candidates(record);
    found = rank_candidates(record, url, page_controls_forms_t(list));

    std::vector<candidate_t*> fitting, left_out;
    for (candidate_t& c : record.candidates)
        ((c.match.flags & matchflag_content) ? fitting : left_out).push_back(&c);
    sort_candidates(fitting);
    given_found = false;
    for (std::size_t i = 0; i < fitting.size() && i < found; ++i)
        given_found = given_found || fitting[i]->manifest < record.manifests.data() + given_count;
    std::printf("\nrecognition of %s against %u manifest(s): %u candidate(s)\n", printable(url).c_str(),
                static_cast<unsigned>(record.manifests.size()), static_cast<unsigned>(record.candidates.size()));
    std::printf("    seq  url level      score  score text                                    use  manifest\n");
    for (std::size_t i = 0; i < fitting.size(); ++i)
        print_candidate(i < found ? "*" : " ", *fitting[i]);
    if (!left_out.empty()) {
        std::printf("left out (URL not matched, or controls missing):\n");
        for (const candidate_t* c : left_out)
            print_candidate(" ", *c);
    }
    std::printf("recognised %u form(s)\n", static_cast<unsigned>(found));
    return status;
}

int usage()
{
    std::fprintf(stderr, "usage: page_tool [--train] page.html [--url URL] [manifest.xml ...]\n");
    return 2;
}

int run(int argc, wchar_t** argv)
{
    std::wstring page_file, page_url;
    std::vector<std::wstring> manifests;
    bool train = false;
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        if (arg == L"--train") {
            train = true;
        } else if (arg == L"--url") {
            if (++i == argc)
                return usage();
            page_url = argv[i];
        } else if (arg.rfind(L"--", 0) == 0) {
            return usage();  // an option it does not know, not a page or manifest of that name
        } else if (page_file.empty())
            page_file = arg;
        else
            manifests.push_back(arg);
    }
    if (page_file.empty())
        return usage();
    // The page's own URL names its folder, where its frames are looked up.
    wchar_t path[MAX_PATH];
    const DWORD length = GetFullPathNameW(page_file.c_str(), MAX_PATH, path, nullptr);
    std::string bytes;
    if (length == 0 || length >= MAX_PATH || !ie_standin::read_file_bytes(path, bytes)) {
        std::fprintf(stderr, "page_tool: cannot read %s\n", wide_to_utf8(page_file).c_str());
        return 2;
    }
    auto page = ie_standin::load_page_file(path, page_url);
    IHTMLDocument2* document = static_cast<IHTMLDocument2*>(page.get());
    hvcom::bstr_owner url;
    document->get_URL(&url);

    iecontrols list(document);
    const controllist_t labelled(list, wide_to_utf8(url.str()));
    std::printf("page %s: %u controls\n", printable(url.str()).c_str(),
                static_cast<unsigned>(list.controls.size()));
    print_row("kind", "path", "name", "id", "label", "visibility", "form", "frame");
    for (std::size_t i = 0; i < list.controls.size(); ++i) {
        const ffcontrol& c = list.controls[i];
        print_row(controlkind_name(c.kind), c.path, quoted(wide_to_utf8(c.m_esName)), quoted(wide_to_utf8(c.m_esId)),
                  quoted(labelled.controls[i].displayname), visibility_of(c), quoted(c.form), printable(c.parent));
    }
    std::vector<manifest_t> trained(train ? 1 : 0);
    if (train && !print_training(page.get(), url.str(), trained.front()))
        return 1;
    if (!train && manifests.empty())
        return 0;
    size_t found = 0;
    bool trained_found = false;
    const int status = print_recognition(url.str(), list, std::move(trained), manifests, found, trained_found);
    // With --train, a form recognised by another manifest does not make up for the trained one.
    return status != 0 || (train && !trained_found) ? 1 : 0;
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
