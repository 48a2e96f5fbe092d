#pragma once
// Where the page model finds the HTML of a page and of its frames.
#include <map>
#include <string>

namespace ie_standin {

class page_source {
public:
    virtual ~page_source() = default;
    // The bytes of the page at url (any encoding, see page_text.h); false when there is none.
    virtual bool fetch(const std::wstring& url, std::string& bytes) const = 0;
};

// Pages held in memory by URL (the fragment does not count).
class page_set : public page_source {
public:
    page_set& add(const std::wstring& url, const std::string& html);
    bool fetch(const std::wstring& url, std::string& bytes) const override;

private:
    std::map<std::wstring, std::string> pages_;
};

// Pages in a folder, as a saved page and its frames lie side by side: a file URL names its file;
// a URL under the page's own folder (base_url up to its last '/') names the file at the same
// relative path in the folder; any other URL names the file of its last path segment there.
class page_folder : public page_source {
public:
    page_folder(std::wstring folder, std::wstring base_url);
    bool fetch(const std::wstring& url, std::string& bytes) const override;
    // The file a URL names (empty when it names none).
    std::wstring file_of(const std::wstring& url) const;

private:
    std::wstring folder_;
    std::wstring base_dir_;
};

// The whole content of a file; false when it cannot be read.
bool read_file_bytes(const std::wstring& path, std::string& bytes);

} // namespace ie_standin
