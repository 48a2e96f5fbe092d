// Named shared sections exchanged with the agent: the per-message sections the plug-in creates
// and the sections the agent creates (its notices, its URL lookup cache). The owner holds the
// mapping and its view; the usable size is the view's real size, as the system reports it.
#pragma once

#include <cstdint>

#include <windows.h>

#include "support/win_handles.h"

namespace ffagent {

class shared_section_t {
public:
    shared_section_t() = default;
    shared_section_t(HANDLE mapping, void* view, bool existed = false) noexcept;
    shared_section_t(shared_section_t&& other) noexcept;
    shared_section_t& operator=(shared_section_t&& other) noexcept;
    shared_section_t(const shared_section_t&) = delete;
    shared_section_t& operator=(const shared_section_t&) = delete;
    ~shared_section_t() { close(); }

    // Unmaps the view and closes the mapping.
    void close() noexcept;

    bool has_mapping() const noexcept { return static_cast<bool>(mapping_); }
    explicit operator bool() const noexcept { return view_ != nullptr; }
    uint8_t* bytes() const noexcept { return static_cast<uint8_t*>(view_); }
    // The bytes the view really covers (0 without a view).
    uint32_t view_size() const noexcept { return view_size_; }
    // The section existed before this process created it (its size and security are another's).
    bool existed() const noexcept { return existed_; }

private:
    win::unique_handle mapping_;
    void* view_ = nullptr;
    uint32_t view_size_ = 0;
    bool existed_ = false;
};

// Opens a section the agent created and maps all of it. A missing section traces
// "MMF: HVAgent not running" (an error the first time in the process, a plain line afterwards);
// other failures trace "OpenFileMapping" or "MapViewOfFile" with the last error.
shared_section_t open_shared_section(const wchar_t* name, DWORD section_access, DWORD view_access) noexcept;

// Creates a page-file section of that size with the section security, labels it (only when this
// process made it) and maps it for writing. Failures trace "CreateFileMapping" or "MapViewOfFile".
shared_section_t create_shared_section(const wchar_t* name, uint32_t size) noexcept;

// The size of the view starting at address that can be used, from the system's own record of
// the mapping: the committed pages at its start (0 when its first page is only reserved).
uint32_t view_size_of(const void* address) noexcept;

}  // namespace ffagent
