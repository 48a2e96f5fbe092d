#pragma once
// Pages of the model from HTML text: parsed by gumbo (an HTML5 parser) into stand-in documents,
// frames loaded from a page source, test-only attributes applied (page_model.h lists them).
#include "tests/ie_standin/document.h"
#include "tests/ie_standin/page_source.h"

#include <string>

namespace ie_standin {

struct page_options {
    // The document's URL; empty: the address of a "saved from url=" comment, else "about:blank".
    std::wstring url;
    std::wstring ready_state = L"complete";
    // Where frames find their HTML; null: every frame shows an empty page.
    const page_source* frames = nullptr;
};

// A document from HTML text (any encoding, see page_text.h), with its frames.
standin_ptr<document> parse_page(const std::string& html, const page_options& options = page_options());
// The page at url from a source, with its frames from the same source; an empty page when the
// source has none.
standin_ptr<document> load_page(const page_source& source, const std::wstring& url,
                                const std::wstring& ready_state = L"complete");
// A saved page from a file, its frames from files beside it; url as in page_options (empty: the
// saved-from address, else the file's own URL).
standin_ptr<document> load_page_file(const std::wstring& path, const std::wstring& url = L"");

// The test pages: the folder "pages" beside the running program (or beside its folder), and one
// of its pages as if it were served from url (default "https://www.example.com/" + name), its
// frames from the same folder. Throws std::runtime_error when the page file is missing.
std::wstring pages_folder();
standin_ptr<document> test_page(const std::wstring& name, const std::wstring& url = L"");

} // namespace ie_standin
