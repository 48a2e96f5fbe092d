#include "trace/trace_file_header.h"

#include <cstring>
#include <vector>

#include "support/format_text.h"
#include "support/paths.h"
#include "support/win_handles.h"

namespace tracecore {
namespace {

// A string value of an ANSI registry read, cut at its first zero; the error code when it is no
// string or does not fit.
LONG read_ansi_string(HKEY key, const char* name, std::string& text) {
    char buffer[260];
    DWORD type = 0;
    DWORD size = sizeof buffer;
    const LONG status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    if (status != ERROR_SUCCESS)
        return status;
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return ERROR_INVALID_DATATYPE;
    std::size_t length = 0;
    while (length < size && buffer[length] != '\0')
        ++length;
    text.assign(buffer, length);
    return ERROR_SUCCESS;
}

std::string computer_name() {
    char name[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD length = sizeof name;
    return GetComputerNameA(name, &length) ? std::string(name, length) : std::string();
}

std::string build_stamp() {
    // The compiler's stamps: "Mmm dd yyyy" (the day right-aligned in two characters) and "hh:mm:ss".
    return sformat("Compiled: %s %s", __DATE__, __TIME__);
}

}  // namespace

std::string os_line(const OSVERSIONINFOA& version) {
    const DWORD major = version.dwMajorVersion;
    const DWORD minor = version.dwMinorVersion;
    if (version.dwPlatformId == VER_PLATFORM_WIN32_NT) {
        if (major == 5 && minor == 1)
            return "OS: WindowsXP";
        if (major == 5 && minor == 2)
            return "OS: Server2003";
        if (major == 5)
            return "OS: Windows2000";
        if (major == 4)
            return "OS: NT4";
    } else if (version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
        if (minor == 10)
            return "OS: Windows98";
        if (minor == 90)
            return "OS: WindowsMe";
        if (minor == 0)
            return "OS: Windows95";
    }
    return sformat("OS: UNKNOWN OS(Major:%d Minor:%d)", static_cast<int32_t>(major), static_cast<int32_t>(minor));
}

std::string file_version_line(HMODULE module) {
    // Read from the module's own resources, so nothing is loaded (the header may be written
    // while the library itself is being loaded).
    const HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(VS_VERSION_INFO), MAKEINTRESOURCEW(16));
    const HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const BYTE* block = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    const DWORD size = resource ? SizeofResource(module, resource) : 0;
    // VS_VERSIONINFO: three words, the key "VS_VERSION_INFO" with its zero, padding to a double
    // word, then the fixed part.
    const std::size_t fixed_offset = (6 + sizeof(L"VS_VERSION_INFO") + 3) & ~std::size_t{3};
    if (!block || size < fixed_offset + sizeof(VS_FIXEDFILEINFO))
        return "FileVersion: UNKNOWN";
    VS_FIXEDFILEINFO info;
    std::memcpy(&info, block + fixed_offset, sizeof info);
    if (info.dwSignature != 0xFEEF04BDu)
        return "FileVersion: UNKNOWN";
    return sformat("FileVersion: %d.%d.%d.%d", static_cast<int32_t>(HIWORD(info.dwFileVersionMS)),
                   static_cast<int32_t>(LOWORD(info.dwFileVersionMS)),
                   static_cast<int32_t>(HIWORD(info.dwFileVersionLS)),
                   static_cast<int32_t>(LOWORD(info.dwFileVersionLS)));
}

std::vector<std::string> product_lines() {
    std::vector<std::string> lines;
    win::unique_hkey products;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvorn\\Products", 0, KEY_READ, products.put()) ==
        ERROR_SUCCESS) {
        for (DWORD index = 0;; ++index) {
            char name[260];
            if (RegEnumKeyA(products.get(), index, name, sizeof name) != ERROR_SUCCESS)
                break;
            win::unique_hkey product;
            const LONG opened = RegOpenKeyExA(products.get(), name, 0, KEY_READ, product.put());
            if (opened != ERROR_SUCCESS) {
                lines.push_back(sformat("Product: %s ERROR(0x%X)", name, static_cast<uint32_t>(opened)));
                continue;
            }
            std::string version;
            const LONG read = read_ansi_string(product.get(), "Version", version);
            if (read == ERROR_SUCCESS)
                lines.push_back(sformat("Product: %s; Version: %s", name, version));
            else
                lines.push_back(sformat("Product: %s; Version: ERROR(0x%X)", name, static_cast<uint32_t>(read)));
        }
    }
    if (lines.empty())
        lines.push_back("No Halvorn products found");
    return lines;
}

std::string installation_line() {
    win::unique_hkey policies;
    DWORD type = 0;
    DWORD value = 1;
    DWORD size = sizeof value;
    const bool local =
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Policies\\Halvorn", 0, KEY_READ, policies.put()) ==
            ERROR_SUCCESS &&
        RegQueryValueExA(policies.get(), "NetworkSupport", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
            ERROR_SUCCESS &&
        type == REG_DWORD && size == sizeof value && value == 0;
    return local ? "installation: LOCAL" : "installation: NETWORK";
}

std::vector<std::string> trace_file_header_lines(const SYSTEMTIME& now) {
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExA(&version);
    std::vector<std::string> lines = {
        "trace3",
        build_stamp(),
        os_line(version),
        sformat("ServicePack: %s", version.szCSDVersion),
        sformat("Machine name: %s", computer_name()),
        sformat("Trace Ver: %s", trace_format_version),
        file_version_line(this_module()),
    };
    for (std::string& line : product_lines())
        lines.push_back(std::move(line));
    lines.push_back(installation_line());
    lines.push_back(sformat("%02d/%02d/%04d %02d:%02d:%02d.%03d", now.wMonth, now.wDay, now.wYear, now.wHour,
                            now.wMinute, now.wSecond, now.wMilliseconds));
    lines.push_back(".");
    return lines;
}

}  // namespace tracecore
