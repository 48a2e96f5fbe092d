#include "tests/ie_standin/page_source.h"

#include "support/win_handles.h"
#include "tests/ie_standin/page_urls.h"

#include <windows.h>

namespace ie_standin {

page_set& page_set::add(const std::wstring& url, const std::string& html)
{
    pages_[without_fragment(url)] = html;
    return *this;
}

bool page_set::fetch(const std::wstring& url, std::string& bytes) const
{
    auto it = pages_.find(without_fragment(url));
    if (it == pages_.end())
        return false;
    bytes = it->second;
    return true;
}

page_folder::page_folder(std::wstring folder, std::wstring base_url) : folder_(std::move(folder))
{
    while (!folder_.empty() && (folder_.back() == L'\\' || folder_.back() == L'/'))
        folder_.pop_back();
    const std::wstring base = without_query(base_url);
    base_dir_ = base.substr(0, base.rfind(L'/') + 1);
}

std::wstring page_folder::file_of(const std::wstring& url) const
{
    const std::wstring from_file = file_path(url);
    if (!from_file.empty())
        return from_file;
    const std::wstring plain = without_query(url);
    std::wstring relative;
    if (!base_dir_.empty() && plain.compare(0, base_dir_.size(), base_dir_) == 0)
        relative = plain.substr(base_dir_.size());
    else
        relative = plain.substr(plain.rfind(L'/') + 1);
    relative = percent_decoded(relative);
    if (relative.empty() || relative.find(L"..") != std::wstring::npos || relative.find(L':') != std::wstring::npos)
        return std::wstring();
    for (auto& c : relative)
        if (c == L'/')
            c = L'\\';
    return folder_ + L"\\" + relative;
}

bool page_folder::fetch(const std::wstring& url, std::string& bytes) const
{
    const std::wstring path = file_of(url);
    return !path.empty() && read_file_bytes(path, bytes);
}

bool read_file_bytes(const std::wstring& path, std::string& bytes)
{
    win::unique_hfile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    bytes.clear();
    char buffer[65536];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file.get(), buffer, sizeof(buffer), &read, nullptr))
            return false;
        if (read == 0)
            return true;
        bytes.append(buffer, read);
    }
}

} // namespace ie_standin
