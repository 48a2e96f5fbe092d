#include "manifest/loading.h"

#include "manifest/xmlreader.h"
#include "support/fileload_error.h"
#include "support/files.h"
#include "support/folders.h"
#include "support/text.h"
#include "trace/trace.h"

#include <cstdint>
#include <exception>
#include <stdexcept>

namespace {

const wchar_t k_alien_prefix[] = L"alien|";
const size_t k_alien_prefix_len = 6;

// Removes an "alien|" prefix (exact case); true when there was one.
bool strip_alien_prefix(const std::wstring& path, std::wstring& rest)
{
    if (path.compare(0, k_alien_prefix_len, k_alien_prefix) == 0) {
        rest = path.substr(k_alien_prefix_len);
        return true;
    }
    rest = path;
    return false;
}

// Parses into a fresh manifest and hands it over only when everything succeeded.
void parse_into(const char* bytes, size_t length, bool alien, const std::wstring& path,
                manifest_t& manifest)
{
    manifest = manifest_t{};
    manifest_t loaded;
    loaded.alien = alien;
    handler_context_t context;
    context.manifest = &loaded;
    load_stream(bytes, length, context);
    loaded.normalise();
    loaded.path = wide_to_utf8(path);
    manifest = std::move(loaded);
}

void trace_file_problem(const errors::fileload_error& e) noexcept
{
    try {
        const std::wstring text = L"File problem [" +
                                  utf8_to_wide(errors::fileload_status_name(e.code)) + L"]: '" +
                                  path_to_symbolic_a(e.what()) + L"'";
        trace_werror(text.c_str(), e.code);
    } catch (...) {
        trace_error("File problem", e.code);
    }
}

}  // namespace

void loadM_properly(const std::wstring& path, manifest_t& manifest)
{
    manifest = manifest_t{};
    std::wstring real_path;
    const bool alien = strip_alien_prefix(path, real_path);
    if (!file_exists(real_path))
        throw errors::fileload_error(errors::fileload_notfound, real_path);
    uint64_t size = 0;
    mapped_view_t view = map_file_readonly(real_path, k_max_manifest_bytes, size);
    if (size > k_max_manifest_bytes)
        throw std::runtime_error(too_long_message(size));
    if (!view)
        throw errors::fileload_error(errors::fileload_noaccess, real_path);
    parse_into(view.bytes(), view.size(), alien, real_path, manifest);
}

void loadM_properlyS(const std::wstring& name, const std::string& text, manifest_t& manifest)
{
    std::wstring real_name;
    const bool alien = strip_alien_prefix(name, real_name);
    parse_into(text.data(), text.size(), alien, real_name, manifest);
}

bool load_manifest_file(const std::wstring& path, manifest_t& manifest)
{
    try {
        loadM_properly(path, manifest);
        return true;
    } catch (const errors::fileload_error& e) {
        trace_file_problem(e);
    } catch (const std::runtime_error& e) {
        trace_error_texts("loadM_properly: ", e.what());
    } catch (...) {
        trace_error("loadM_properly oo", 0);
    }
    manifest = manifest_t{};
    return false;
}

bool load_manifest_string(const std::string& text, const std::wstring& name, manifest_t& manifest)
{
    try {
        loadM_properlyS(name, text, manifest);
        return true;
    } catch (const std::runtime_error& e) {
        trace_error_texts("loadM_properlyS: ", e.what());
    } catch (...) {
        trace_error("loadM_properlyS oo", 0);
    }
    manifest = manifest_t{};
    return false;
}
