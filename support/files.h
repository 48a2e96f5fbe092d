// Whole files: existence, read-only mapping, text lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <windows.h>

// A read-only view of a whole file. Owns the view; unmapping clears it.
class mapped_view_t {
public:
    mapped_view_t() = default;
    mapped_view_t(const void* address, DWORD size) : address_(address), size_(size) {}
    mapped_view_t(mapped_view_t&& other) noexcept;
    mapped_view_t& operator=(mapped_view_t&& other) noexcept;
    mapped_view_t(const mapped_view_t&) = delete;
    mapped_view_t& operator=(const mapped_view_t&) = delete;
    ~mapped_view_t() { unmap(); }

    void unmap();
    const void* address() const { return address_; }
    const char* bytes() const { return static_cast<const char*>(address_); }
    DWORD size() const { return size_; }
    explicit operator bool() const { return address_ != nullptr; }

private:
    const void* address_ = nullptr;
    DWORD size_ = 0;
};

// True when the first match of the path is an entry that is not a directory.
bool file_exists(const std::wstring& path);
// The empty view when the file cannot be opened or mapped (an empty file included).
mapped_view_t map_file_readonly(const std::wstring& path);
// The same for a file of at most max_bytes bytes; a larger one is refused before anything is
// mapped. file_size receives the file's size (0 when the file cannot be opened).
mapped_view_t map_file_readonly(const std::wstring& path, uint64_t max_bytes, uint64_t& file_size);
// Non-empty lines of a text file up to its first NUL byte; CR and LF both end a line.
// A file that cannot be mapped gives no lines. Raises nothing.
void read_text_lines(const std::wstring& path, std::vector<std::string>& lines);
// The same, telling whether the file was read: false (no lines) when it is missing or cannot be
// opened or mapped, for instance while another program holds it open for writing.
bool read_text_lines_checked(const std::wstring& path, std::vector<std::string>& lines);
