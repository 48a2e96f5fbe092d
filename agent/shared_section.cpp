#include "agent/shared_section.h"

#include "agent/object_security.h"
#include "trace/trace.h"

namespace ffagent {
namespace {

// Set until the first "not running" error of the process has been traced.
volatile LONG first_missing_section = 1;

}  // namespace

uint32_t view_size_of(const void* address) noexcept
{
    MEMORY_BASIC_INFORMATION info{};
    if (!address || VirtualQuery(address, &info, sizeof info) != sizeof info || info.BaseAddress != address)
        return 0;
    // Pages of a section made with SEC_RESERVE are only reserved until someone commits them:
    // touching one faults. Only the committed pages at the start of the view can be used.
    if (info.State != MEM_COMMIT || (info.Protect & (PAGE_NOACCESS | PAGE_GUARD)) || info.Protect == 0)
        return 0;
    return static_cast<uint32_t>(info.RegionSize);
}

shared_section_t::shared_section_t(HANDLE mapping, void* view, bool existed) noexcept
    : mapping_(mapping), view_(view), view_size_(view_size_of(view)), existed_(existed)
{
}

shared_section_t::shared_section_t(shared_section_t&& other) noexcept
    : mapping_(std::move(other.mapping_)), view_(other.view_), view_size_(other.view_size_), existed_(other.existed_)
{
    other.view_ = nullptr;
    other.view_size_ = 0;
}

shared_section_t& shared_section_t::operator=(shared_section_t&& other) noexcept
{
    if (this != &other) {
        close();
        mapping_ = std::move(other.mapping_);
        view_ = other.view_;
        view_size_ = other.view_size_;
        existed_ = other.existed_;
        other.view_ = nullptr;
        other.view_size_ = 0;
    }
    return *this;
}

void shared_section_t::close() noexcept
{
    if (view_) {
        const DWORD error = GetLastError();
        UnmapViewOfFile(view_);
        SetLastError(error);
    }
    view_ = nullptr;
    view_size_ = 0;
    mapping_.reset();
}

shared_section_t open_shared_section(const wchar_t* name, DWORD section_access, DWORD view_access) noexcept
{
    HANDLE mapping = OpenFileMappingW(section_access, FALSE, name);
    if (!mapping) {
        if (GetLastError() == ERROR_FILE_NOT_FOUND) {
            if (InterlockedExchange(&first_missing_section, 0))
                trace_error("MMF: HVAgent not running", 0);
            else
                trace_text("'`I04`'MMF: HVAgent not running");
        } else {
            trace_lasterror("OpenFileMapping");
        }
        return {};
    }
    void* view = MapViewOfFile(mapping, view_access, 0, 0, 0);
    if (!view)
        trace_lasterror("MapViewOfFile");
    return shared_section_t(mapping, view);
}

shared_section_t create_shared_section(const wchar_t* name, uint32_t size) noexcept
{
    object_security_t security(object_security_t::kind_t::section);
    if (!security.attributes())
        return {};
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, security.attributes(), PAGE_READWRITE, 0, size, name);
    if (!mapping) {
        trace_lasterror("CreateFileMapping");
        return {};
    }
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    if (!existed)
        set_low_integrity_label(mapping);
    void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0);
    if (!view)
        trace_lasterror("MapViewOfFile");
    return shared_section_t(mapping, view, existed);
}

}  // namespace ffagent
