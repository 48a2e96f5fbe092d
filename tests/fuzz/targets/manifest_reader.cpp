// Manifest text from outside: the agent's XML or an alien manifest file. The text is loaded from
// a string and from a file (both must agree, and the file's handle and view must be released);
// what loaded is written, the written text must load again, and writing that gives the same
// text once more.
#include <string>

#include "manifest/loading.h"
#include "manifest/xmlwriter.h"
#include "native_seam.h"
#include "targets/fuzz_check.h"

namespace {

const std::wstring& manifest_path()
{
    static const std::wstring path = std::wstring(native_seam::appdata_folder) + L"Halvorn\\TAV\\Templates\\fuzz.xml";
    return path;
}

// The writer's text, or empty when the manifest is empty or too large to be read back.
std::string written(manifest_t& manifest)
{
    try {
        return manifest_to_xml(manifest);
    } catch (const manifest_too_large_error&) {
        return {};
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    manifest_t from_text;
    const bool loaded = load_manifest_string(text, L"alien|fuzz.xml", from_text);

    native_seam::put_file(manifest_path(), data, size);
    manifest_t from_file;
    const bool file_loaded = load_manifest_file(L"alien|" + manifest_path(), from_file);
    native_seam::remove_files();
    FUZZ_CHECK(native_seam::open_handles() == 0 && native_seam::open_views() == 0);
    FUZZ_CHECK(loaded == file_loaded);
    if (!loaded)
        return 0;
    FUZZ_CHECK(from_text.alien && from_file.alien);

    const std::string first = written(from_text);
    FUZZ_CHECK(written(from_file) == first);
    if (first.empty())
        return 0;

    manifest_t again;
    try {
        loadM_properlyS(L"alien|fuzz.xml", first, again);  // the same source: alien
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the written manifest does not load: %s\n%s\n", e.what(), first.c_str());
        std::abort();
    }
    const std::string second = written(again);
    if (second != first) {
        std::fprintf(stderr, "written again differently:\n--- first\n%s\n--- again\n%s\n", first.c_str(), second.c_str());
        std::abort();
    }
    return 0;
}
