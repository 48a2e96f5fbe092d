// The native Win32 stand-in of the fuzzing build: each call behaves as its Win32 original
// documents for the cases the fuzzed sources meet, over state that a fuzz target sets up
// (native_seam.h). A handle closed twice or a view unmapped twice stops the run: on Windows
// that is a fault of the caller, here it is a finding.
#include "native_seam.h"

#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace native_seam {

const wchar_t* const appdata_folder = L"C:\\Users\\fuzz\\AppData\\Roaming\\";
const wchar_t* const local_appdata_folder = L"C:\\Users\\fuzz\\AppData\\Local\\";
const wchar_t* const program_files_folder = L"C:\\Program Files\\";

}  // namespace native_seam

namespace {

[[noreturn]] void seam_fault(const char* what)
{
    std::fprintf(stderr, "native Win32 seam: %s\n", what);
    std::abort();
}

thread_local DWORD t_last_error = 0;

wchar_t ascii_upper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - 32) : c; }

std::wstring upper(std::wstring text)
{
    for (wchar_t& c : text)
        c = ascii_upper(c);
    return text;
}

size_t wide_length(const wchar_t* text)
{
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

// --- paths: "C:\a\b" with both separators, "." and ".." resolved, upper case as a key ---

const wchar_t kCurrentFolder[] = L"C:\\Users\\fuzz\\";

// The full path's components after the root ("C:" or "\\server\share"), or false when the
// path names nothing (empty).
bool path_components(const std::wstring& path, std::wstring& root, std::vector<std::wstring>& parts)
{
    if (path.empty())
        return false;
    std::wstring full = path;
    for (wchar_t& c : full)
        if (c == L'/')
            c = L'\\';
    if (!(full.size() >= 2 && full[1] == L':') && full.compare(0, 2, L"\\\\") != 0)
        full = (full[0] == L'\\' ? std::wstring(L"C:") : std::wstring(kCurrentFolder)) + full;
    size_t pos;
    if (full[1] == L':') {
        root = upper(full.substr(0, 2));
        pos = 2;
    } else {
        const size_t server_end = full.find(L'\\', 2);
        const size_t share_end = server_end == std::wstring::npos ? server_end : full.find(L'\\', server_end + 1);
        root = upper(full.substr(0, share_end));
        pos = share_end == std::wstring::npos ? full.size() : share_end;
    }
    parts.clear();
    while (pos < full.size()) {
        size_t next = full.find(L'\\', pos);
        if (next == std::wstring::npos)
            next = full.size();
        std::wstring part = full.substr(pos, next - pos);
        // Windows drops trailing dots and blanks of a component.
        while (!part.empty() && (part.back() == L'.' || part.back() == L' ') && part != L"." && part != L"..")
            part.pop_back();
        if (part == L"..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != L".") {
            parts.push_back(upper(part));
        }
        pos = next + 1;
    }
    return true;
}

std::wstring path_key(const std::wstring& path)
{
    std::wstring root;
    std::vector<std::wstring> parts;
    if (!path_components(path, root, parts))
        return {};
    std::wstring key = root;
    for (const std::wstring& part : parts)
        key += L"\\" + part;
    return key;
}

// '*' any run, '?' any one character, letter case ignored; linear in the pattern times the name
// (a pattern of many stars must not take exponential time here).
bool wildcard_match(const wchar_t* pattern, const wchar_t* name)
{
    const wchar_t* star = nullptr;  // the last '*' seen, and where its run began in the name
    const wchar_t* resume = nullptr;
    while (*name) {
        if (*pattern == L'*') {
            star = pattern++;
            resume = name;
        } else if (*pattern && (*pattern == L'?' || ascii_upper(*pattern) == ascii_upper(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == L'*')
        ++pattern;
    return *pattern == 0;
}

// --- state ---

struct file_t {
    std::wstring name;   // last component as written
    std::vector<uint8_t> bytes;
    DWORD written = 0;   // its last write time, counted up for every file put in
};

struct section_t {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
};

enum class object_kind { file, search, file_mapping, section_mapping };

struct object_t {
    object_kind kind;
    std::shared_ptr<const file_t> file;        // file and file mapping
    std::shared_ptr<section_t> section;        // section mapping
    size_t mapping_size = 0;
};

struct view_t {
    std::shared_ptr<section_t> section;   // views of a section keep it alive
    bool owns_copy = false;
    size_t length = 0;
};

struct seam_state {
    std::map<std::wstring, std::shared_ptr<const file_t>> files;       // by path key
    std::map<std::wstring, std::shared_ptr<section_t>> sections;       // by upper-case name
    std::map<std::wstring, std::wstring> environment;                  // by upper-case name
    std::map<std::wstring, std::wstring> settings;
    std::set<object_t*> handles;
    std::map<const void*, view_t> views;

    seam_state()
    {
        environment[L"APPDATA"] = L"C:\\Users\\fuzz\\AppData\\Roaming";
        environment[L"LOCALAPPDATA"] = L"C:\\Users\\fuzz\\AppData\\Local";
        environment[L"PROGRAMFILES"] = L"C:\\Program Files";
        environment[L"USERPROFILE"] = L"C:\\Users\\fuzz";
        environment[L"SYSTEMROOT"] = L"C:\\Windows";
        environment[L"WINDIR"] = L"C:\\Windows";
        environment[L"TEMP"] = L"C:\\Users\\fuzz\\AppData\\Local\\Temp";
        environment[L"TMP"] = L"C:\\Users\\fuzz\\AppData\\Local\\Temp";
    }
};

seam_state& state()
{
    static seam_state s;
    return s;
}

HANDLE new_handle(object_t object)
{
    object_t* o = new object_t(std::move(object));
    state().handles.insert(o);
    return o;
}

object_t* find_handle(HANDLE handle)
{
    auto it = state().handles.find(static_cast<object_t*>(handle));
    return it == state().handles.end() ? nullptr : *it;
}

// Copies a text and its terminator into a buffer of `size` units, Win32 style: the length
// without the terminator when it fits, else the size needed with it.
DWORD copy_out(const std::wstring& text, LPWSTR buffer, DWORD size)
{
    if (buffer && size > text.size()) {
        std::copy(text.begin(), text.end(), buffer);
        buffer[text.size()] = 0;
        return static_cast<DWORD>(text.size());
    }
    return static_cast<DWORD>(text.size() + 1);
}

// --- UTF-8 and UTF-16 ---

constexpr uint32_t kReplacement = 0xFFFD;

// One scalar value from UTF-8 at text[i]; an ill-formed sequence gives U+FFFD for its longest
// start that could begin a well-formed one (at least one byte).
uint32_t decode_utf8(const uint8_t* text, size_t length, size_t& i)
{
    const uint8_t b = text[i++];
    if (b < 0x80)
        return b;
    int extra;
    uint32_t value;
    uint8_t low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        extra = 1;
        value = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        extra = 2;
        value = b & 0x0F;
        if (b == 0xE0)
            low = 0xA0;
        if (b == 0xED)
            high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        extra = 3;
        value = b & 0x07;
        if (b == 0xF0)
            low = 0x90;
        if (b == 0xF4)
            high = 0x8F;
    } else {
        return kReplacement;
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= length || text[i] < low || text[i] > high)
            return kReplacement;
        value = (value << 6) | (text[i++] & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return value;
}

}  // namespace

// --- native_seam ---

namespace native_seam {

void put_file(const std::wstring& path, const uint8_t* bytes, size_t size)
{
    auto file = std::make_shared<file_t>();
    std::wstring root;
    std::vector<std::wstring> parts;
    if (!path_components(path, root, parts) || parts.empty())
        seam_fault("put_file: not a file path");
    const size_t last = path.find_last_of(L"\\/");
    file->name = last == std::wstring::npos ? path : path.substr(last + 1);
    file->bytes.assign(bytes, bytes + size);
    static DWORD clock = 0;
    file->written = ++clock;
    state().files[path_key(path)] = std::move(file);
}

void put_file(const std::wstring& path, const std::string& bytes)
{
    put_file(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void remove_files() { state().files.clear(); }

void put_section(const std::wstring& name, const uint8_t* bytes, size_t size)
{
    auto section = std::make_shared<section_t>();
    section->bytes.reset(new uint8_t[size ? size : 1]);
    section->size = size;
    if (size)
        std::memcpy(section->bytes.get(), bytes, size);
    state().sections[upper(name)] = std::move(section);
}

void remove_sections() { state().sections.clear(); }

void set_environment(const std::wstring& name, const std::wstring& value) { state().environment[upper(name)] = value; }

void set_setting(const std::wstring& name, const std::wstring& value) { state().settings[name] = value; }

void remove_settings() { state().settings.clear(); }

size_t open_handles() { return state().handles.size(); }

size_t open_views() { return state().views.size(); }

// The settings stand-in's answer (settings_standin.cpp).
bool setting(const std::wstring& name, std::wstring& value)
{
    auto it = state().settings.find(name);
    if (it == state().settings.end())
        return false;
    value = it->second;
    return true;
}

}  // namespace native_seam

// --- last error ---

DWORD GetLastError() { return t_last_error; }

void SetLastError(DWORD error) { t_last_error = error; }

// --- text ---

int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR text, int length, LPWSTR out, int capacity)
{
    if (text == nullptr || length == 0 || capacity < 0 || (capacity > 0 && out == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const size_t n = length < 0 ? std::strlen(text) + 1 : static_cast<size_t>(length);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
    std::vector<WCHAR> units;
    units.reserve(n);
    for (size_t i = 0; i < n;) {
        uint32_t value;
        if (code_page == CP_UTF8) {
            value = decode_utf8(bytes, n, i);
            if (value == kReplacement && (flags & MB_ERR_INVALID_CHARS)) {
                SetLastError(ERROR_NO_UNICODE_TRANSLATION);
                return 0;
            }
        } else {
            value = bytes[i++];  // other code pages read as Latin-1
        }
        if (value >= 0x10000) {
            value -= 0x10000;
            units.push_back(static_cast<WCHAR>(0xD800 + (value >> 10)));
            units.push_back(static_cast<WCHAR>(0xDC00 + (value & 0x3FF)));
        } else {
            units.push_back(static_cast<WCHAR>(value));
        }
    }
    if (capacity == 0)
        return static_cast<int>(units.size());
    if (units.size() > static_cast<size_t>(capacity)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(units.begin(), units.end(), out);
    return static_cast<int>(units.size());
}

int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR text, int length, LPSTR out, int capacity,
                        LPCSTR default_char, BOOL* used_default_char)
{
    if (text == nullptr || length == 0 || capacity < 0 || (capacity > 0 && out == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (used_default_char)
        *used_default_char = FALSE;
    const size_t n = length < 0 ? wide_length(text) + 1 : static_cast<size_t>(length);
    std::string bytes;
    bytes.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        uint32_t value = static_cast<uint32_t>(text[i]) & 0xFFFF;  // a WCHAR is 16 bits on Windows
        if (code_page != CP_UTF8) {
            bytes.push_back(value < 0x100 ? static_cast<char>(value) : '?');
            continue;
        }
        if (value >= 0xD800 && value <= 0xDBFF && i + 1 < n &&
            (static_cast<uint32_t>(text[i + 1]) & 0xFFFF) >= 0xDC00 &&
            (static_cast<uint32_t>(text[i + 1]) & 0xFFFF) <= 0xDFFF) {
            value = 0x10000 + ((value - 0xD800) << 10) + ((static_cast<uint32_t>(text[i + 1]) & 0xFFFF) - 0xDC00);
            ++i;
        } else if (value >= 0xD800 && value <= 0xDFFF) {
            if (flags & WC_ERR_INVALID_CHARS) {
                SetLastError(ERROR_NO_UNICODE_TRANSLATION);
                return 0;
            }
            value = kReplacement;
        }
        if (value < 0x80) {
            bytes.push_back(static_cast<char>(value));
        } else if (value < 0x800) {
            bytes.push_back(static_cast<char>(0xC0 | (value >> 6)));
            bytes.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        } else if (value < 0x10000) {
            bytes.push_back(static_cast<char>(0xE0 | (value >> 12)));
            bytes.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        } else {
            bytes.push_back(static_cast<char>(0xF0 | (value >> 18)));
            bytes.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        }
    }
    if (capacity == 0)
        return static_cast<int>(bytes.size());
    if (bytes.size() > static_cast<size_t>(capacity)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(out, bytes.data(), bytes.size());
    return static_cast<int>(bytes.size());
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
    // The Win32 layout: a 32-bit byte count of 16-bit units before the text, then a terminator.
    auto* block = static_cast<uint8_t*>(std::malloc(sizeof(uint32_t) + (length + 1) * sizeof(OLECHAR)));
    if (!block)
        return nullptr;
    const uint32_t bytes = length * 2;
    std::memcpy(block, &bytes, sizeof bytes);
    BSTR result = reinterpret_cast<BSTR>(block + sizeof(uint32_t));
    for (UINT i = 0; i < length; ++i)
        result[i] = text ? text[i] : 0;
    result[length] = 0;
    return result;
}

BSTR SysAllocString(const OLECHAR* text) { return text ? SysAllocStringLen(text, static_cast<UINT>(wide_length(text))) : nullptr; }

UINT SysStringLen(BSTR text)
{
    if (!text)
        return 0;
    uint32_t bytes;
    std::memcpy(&bytes, reinterpret_cast<uint8_t*>(text) - sizeof(uint32_t), sizeof bytes);
    return bytes / 2;
}

void SysFreeString(BSTR text)
{
    if (text)
        std::free(reinterpret_cast<uint8_t*>(text) - sizeof(uint32_t));
}

// --- environment, modules, system folder ---

DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size)
{
    auto it = name ? state().environment.find(upper(name)) : state().environment.end();
    if (it == state().environment.end()) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    return copy_out(it->second, buffer, size);
}

DWORD ExpandEnvironmentStringsW(LPCWSTR text, LPWSTR buffer, DWORD size)
{
    if (!text) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // "%NAME%" of a set variable becomes its value; anything else stays as written, and the
    // closing '%' of an unset name may open the next one.
    std::wstring out;
    const std::wstring source = text;
    size_t i = 0;
    while (i < source.size()) {
        if (source[i] == L'%') {
            const size_t close = source.find(L'%', i + 1);
            if (close != std::wstring::npos) {
                auto it = state().environment.find(upper(source.substr(i + 1, close - i - 1)));
                if (close > i + 1 && it != state().environment.end()) {
                    out += it->second;
                    i = close + 1;
                    continue;
                }
                out += source.substr(i, close - i);
                i = close;
                continue;
            }
        }
        out += source[i++];
    }
    // The size with the terminator, whether or not it fitted.
    if (buffer && size > out.size()) {
        std::copy(out.begin(), out.end(), buffer);
        buffer[out.size()] = 0;
    }
    return static_cast<DWORD>(out.size() + 1);
}

// Every address belongs to the one module of the process, the fuzz program.
BOOL GetModuleHandleExW(DWORD, LPCWSTR, HMODULE* module)
{
    if (!module) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *module = reinterpret_cast<HMODULE>(&state());
    return TRUE;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size)
{
    const std::wstring name = L"C:\\Program Files\\Halvorn\\bin\\fuzz.exe";
    if (!buffer || size == 0)
        return 0;
    if (size <= name.size()) {
        // Cut and terminated, with the size as result (the XP+ behaviour).
        std::copy(name.begin(), name.begin() + (size - 1), buffer);
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    return copy_out(name, buffer, size);
}

UINT GetSystemDirectoryW(LPWSTR buffer, UINT size) { return copy_out(L"C:\\Windows\\system32", buffer, size); }

HMODULE LoadLibraryW(LPCWSTR)
{
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

FARPROC GetProcAddress(HMODULE, LPCSTR)
{
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

BOOL FreeLibrary(HMODULE module) { return module != nullptr; }

// --- files, mappings and named sections ---

namespace {

std::shared_ptr<const file_t> find_file(const std::wstring& path)
{
    auto it = state().files.find(path_key(path));
    return it == state().files.end() ? nullptr : it->second;
}

bool is_folder(const std::wstring& key)
{
    if (key.empty())
        return false;
    const std::wstring prefix = key + L"\\";
    auto it = state().files.lower_bound(prefix);
    return it != state().files.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

void fill_find_data(const std::wstring& name, const file_t* file, LPWIN32_FIND_DATAW found)
{
    std::memset(found, 0, sizeof *found);
    found->dwFileAttributes = file ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_DIRECTORY;
    if (file)
        found->nFileSizeLow = static_cast<DWORD>(file->bytes.size());
    const size_t n = name.size() < MAX_PATH - 1 ? name.size() : MAX_PATH - 1;
    std::copy(name.begin(), name.begin() + n, found->cFileName);
}

}  // namespace

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition, DWORD, HANDLE)
{
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if ((access & GENERIC_WRITE) || disposition != OPEN_EXISTING)
        seam_fault("CreateFileW: only reading existing files is modelled");
    std::shared_ptr<const file_t> file = find_file(path);
    if (!file) {
        SetLastError(is_folder(path_key(path)) ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return new_handle(object_t{object_kind::file, file, nullptr, 0});
}

BOOL GetFileSizeEx(HANDLE handle, PLARGE_INTEGER size)
{
    object_t* o = find_handle(handle);
    if (!o || o->kind != object_kind::file || !size) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    size->QuadPart = static_cast<LONGLONG>(o->file->bytes.size());
    return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR path)
{
    if (path && find_file(path))
        return FILE_ATTRIBUTE_NORMAL;
    if (path && is_folder(path_key(path)))
        return FILE_ATTRIBUTE_DIRECTORY;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
}

BOOL GetFileAttributesExW(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID information)
{
    if (!path || level != GetFileExInfoStandard || !information) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(information);
    std::memset(data, 0, sizeof *data);
    if (std::shared_ptr<const file_t> file = find_file(path)) {
        data->dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
        data->nFileSizeLow = static_cast<DWORD>(file->bytes.size());
        // Each file put in gets a write time of its own, so a changed file reads as changed.
        data->ftLastWriteTime.dwLowDateTime = file->written;
        return TRUE;
    }
    if (is_folder(path_key(path))) {
        data->dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
        return TRUE;
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
}

HANDLE FindFirstFileW(LPCWSTR pattern_text, LPWIN32_FIND_DATAW found)
{
    if (!pattern_text || !found) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::wstring pattern = pattern_text;
    const size_t last = pattern.find_last_of(L"\\/");
    const std::wstring name = last == std::wstring::npos ? pattern : pattern.substr(last + 1);
    if (name.empty()) {  // a path that ends in a separator names no entry
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    if (name.find_first_of(L"*?") == std::wstring::npos) {
        if (std::shared_ptr<const file_t> file = find_file(pattern)) {
            fill_find_data(file->name, file.get(), found);
            return new_handle(object_t{object_kind::search, nullptr, nullptr, 0});
        }
        if (is_folder(path_key(pattern))) {
            fill_find_data(name, nullptr, found);
            return new_handle(object_t{object_kind::search, nullptr, nullptr, 0});
        }
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // A wildcard in the last component: the first entry of the folder that matches.
    const std::wstring folder = path_key(last == std::wstring::npos ? std::wstring(L".") : pattern.substr(0, last + 1));
    const std::wstring prefix = folder + L"\\";
    for (auto it = state().files.lower_bound(prefix);
         it != state().files.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        const std::wstring rest = it->first.substr(prefix.size());
        const size_t below = rest.find(L'\\');
        const std::wstring entry = below == std::wstring::npos ? it->second->name : rest.substr(0, below);
        if (wildcard_match(name.c_str(), entry.c_str())) {
            fill_find_data(entry, below == std::wstring::npos ? it->second.get() : nullptr, found);
            return new_handle(object_t{object_kind::search, nullptr, nullptr, 0});
        }
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
}

BOOL FindClose(HANDLE search)
{
    object_t* o = find_handle(search);
    if (!o || o->kind != object_kind::search)
        seam_fault("FindClose of a handle that is no open search");
    state().handles.erase(o);
    delete o;
    return TRUE;
}

HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD size_high, DWORD size_low,
                          LPCWSTR name)
{
    const uint64_t size = (static_cast<uint64_t>(size_high) << 32) | size_low;
    if (file == INVALID_HANDLE_VALUE) {
        // A page-file section: a named one that exists is opened instead.
        if (name) {
            auto it = state().sections.find(upper(name));
            if (it != state().sections.end()) {
                SetLastError(ERROR_ALREADY_EXISTS);
                return new_handle(object_t{object_kind::section_mapping, nullptr, it->second, it->second->size});
            }
        }
        if (size == 0 || size > 0x10000000u) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        auto section = std::make_shared<section_t>();
        section->bytes.reset(new uint8_t[size]());
        section->size = static_cast<size_t>(size);
        if (name)
            state().sections[upper(name)] = section;
        SetLastError(ERROR_SUCCESS);
        return new_handle(object_t{object_kind::section_mapping, nullptr, section, section->size});
    }
    object_t* o = find_handle(file);
    if (!o || o->kind != object_kind::file) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (protect != PAGE_READONLY)
        seam_fault("CreateFileMappingW: only read-only file mappings are modelled");
    const uint64_t file_size = o->file->bytes.size();
    const uint64_t mapped = size == 0 ? file_size : size;
    if (mapped == 0 || mapped > file_size) {  // an empty file, or a read-only mapping past its end
        SetLastError(mapped == 0 ? ERROR_FILE_INVALID : ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return new_handle(object_t{object_kind::file_mapping, o->file, nullptr, static_cast<size_t>(mapped)});
}

HANDLE OpenFileMappingW(DWORD, BOOL, LPCWSTR name)
{
    auto it = name ? state().sections.find(upper(name)) : state().sections.end();
    if (it == state().sections.end()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    return new_handle(object_t{object_kind::section_mapping, nullptr, it->second, it->second->size});
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD, DWORD offset_high, DWORD offset_low, SIZE_T size)
{
    object_t* o = find_handle(mapping);
    if (!o || (o->kind != object_kind::file_mapping && o->kind != object_kind::section_mapping)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const uint64_t offset = (static_cast<uint64_t>(offset_high) << 32) | offset_low;
    if (offset > o->mapping_size || (size != 0 && size > o->mapping_size - offset)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const size_t length = size != 0 ? size : static_cast<size_t>(o->mapping_size - offset);
    if (o->kind == object_kind::section_mapping) {
        void* view = o->section->bytes.get() + offset;
        if (state().views.count(view))
            seam_fault("MapViewOfFile: two views at one address are not modelled");
        state().views[view] = view_t{o->section, false, length};
        return view;
    }
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(length));
    if (!copy) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::memcpy(copy, o->file->bytes.data() + offset, length);
    state().views[copy] = view_t{nullptr, true, length};
    return copy;
}

BOOL UnmapViewOfFile(LPCVOID view)
{
    auto it = state().views.find(view);
    if (it == state().views.end())
        seam_fault("UnmapViewOfFile of an address that is no mapped view");
    if (it->second.owns_copy)
        std::free(const_cast<void*>(view));
    state().views.erase(it);
    return TRUE;
}

SIZE_T VirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION info, SIZE_T length)
{
    auto it = state().views.find(address);
    if (it == state().views.end() || !info || length < sizeof *info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::memset(info, 0, sizeof *info);
    info->BaseAddress = const_cast<void*>(address);
    info->AllocationBase = const_cast<void*>(address);
    info->AllocationProtect = PAGE_READONLY;
    info->RegionSize = it->second.length;
    info->State = MEM_COMMIT;
    info->Protect = PAGE_READONLY;
    info->Type = MEM_MAPPED;
    return sizeof *info;
}

BOOL CloseHandle(HANDLE handle)
{
    object_t* o = find_handle(handle);
    if (!o || o->kind == object_kind::search)
        seam_fault("CloseHandle of a handle that is not open");
    state().handles.erase(o);
    delete o;
    return TRUE;
}

// --- registry: no keys ---

LSTATUS RegOpenKeyExW(HKEY, LPCWSTR, DWORD, REGSAM, PHKEY result)
{
    if (result)
        *result = nullptr;
    return ERROR_FILE_NOT_FOUND;
}

LSTATUS RegQueryValueExW(HKEY, LPCWSTR, LPDWORD, LPDWORD, LPBYTE, LPDWORD) { return ERROR_FILE_NOT_FOUND; }

LSTATUS RegCloseKey(HKEY) { return ERROR_SUCCESS; }

// --- windows: none exist ---

BOOL IsWindow(HWND) { return FALSE; }

HWND GetParent(HWND) { return nullptr; }

LONG GetWindowLongW(HWND, int) { return 0; }

// --- critical sections ---

void InitializeCriticalSection(LPCRITICAL_SECTION section)
{
    section->owner = nullptr;
    section->recursion = 0;
}

void DeleteCriticalSection(LPCRITICAL_SECTION section)
{
    if (section->recursion != 0)
        seam_fault("DeleteCriticalSection of a critical section still held");
}

void EnterCriticalSection(LPCRITICAL_SECTION section) { ++section->recursion; }

void LeaveCriticalSection(LPCRITICAL_SECTION section)
{
    if (section->recursion <= 0)
        seam_fault("LeaveCriticalSection of a critical section not held");
    --section->recursion;
}

// --- interlocked ---

LONG InterlockedIncrement(LONG volatile* value) { return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST); }

LONG InterlockedDecrement(LONG volatile* value) { return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST); }

LONG InterlockedExchange(LONG volatile* target, LONG value) { return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST); }
