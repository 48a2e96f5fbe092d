#include "support/files.h"

#include <algorithm>
#include <cstring>

#include "support/win_handles.h"

mapped_view_t::mapped_view_t(mapped_view_t&& other) noexcept : address_(other.address_), size_(other.size_) {
    other.address_ = nullptr;
    other.size_ = 0;
}

mapped_view_t& mapped_view_t::operator=(mapped_view_t&& other) noexcept {
    if (this != &other) {
        unmap();
        address_ = other.address_;
        size_ = other.size_;
        other.address_ = nullptr;
        other.size_ = 0;
    }
    return *this;
}

void mapped_view_t::unmap() {
    if (address_)
        UnmapViewOfFile(address_);
    address_ = nullptr;
}

bool file_exists(const std::wstring& path) {
    WIN32_FIND_DATAW found;
    const win::unique_hfind search(FindFirstFileW(path.c_str(), &found));
    return search && (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

mapped_view_t map_file_readonly(const std::wstring& path) {
    uint64_t size = 0;
    return map_file_readonly(path, UINT32_MAX, size);
}

mapped_view_t map_file_readonly(const std::wstring& path, uint64_t max_bytes, uint64_t& file_size) {
    file_size = 0;
    win::unique_hfile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file)
        return {};
    LARGE_INTEGER length;
    if (!GetFileSizeEx(file.get(), &length))
        return {};
    file_size = static_cast<uint64_t>(length.QuadPart);
    // A view's size is 32 bits wide; the mapping covers exactly the size read here.
    if (file_size == 0 || file_size > max_bytes || file_size > UINT32_MAX)
        return {};
    const DWORD size = static_cast<DWORD>(file_size);
    win::unique_handle mapping(CreateFileMappingW(file.get(), nullptr, PAGE_READONLY, 0, size, nullptr));
    if (!mapping)
        return {};
    const void* view = MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, size);
    if (!view)
        return {};
    return mapped_view_t(view, size);
}

namespace {

// Non-empty lines of the text up to its first NUL byte; CR and LF both end a line.
void split_text_lines(const char* text, DWORD size, std::vector<std::string>& lines) {
    const void* nul = std::memchr(text, '\0', size);
    const std::size_t length = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : size;
    if (length == 0)
        return;
    lines.reserve(std::max<std::size_t>(80, length / 255));
    std::string line;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (!line.empty()) {
                lines.push_back(line);
                line.clear();
            }
        } else {
            line.push_back(c);
        }
    }
    if (!line.empty())
        lines.push_back(line);
}

}  // namespace

void read_text_lines(const std::wstring& path, std::vector<std::string>& lines) {
    read_text_lines_checked(path, lines);
}

bool read_text_lines_checked(const std::wstring& path, std::vector<std::string>& lines) {
    lines.clear();
    uint64_t size = 0;
    mapped_view_t view = map_file_readonly(path, UINT32_MAX, size);
    if (view) {
        split_text_lines(view.bytes(), view.size(), lines);
        return true;
    }
    // No view is made of an empty file either: that one was read.
    WIN32_FILE_ATTRIBUTE_DATA data;
    return GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) &&
           (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && data.nFileSizeHigh == 0 &&
           data.nFileSizeLow == 0;
}
