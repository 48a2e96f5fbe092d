#include "trace/trace_exports.h"

#include <string>

#include "trace/trace_info.h"

namespace {

constexpr int32_t traceinfo_interface_version = 200;

// The result of gettraceinfo; the next call replaces it.
std::string& traceinfo_text() {
    static std::string text;
    return text;
}

}  // namespace

extern "C" const char* __cdecl gettraceinfo() {
    try {
        std::string& text = traceinfo_text();
        text = tracecore::current_trace_category_list();
        return text.c_str();
    } catch (...) {
        return "";
    }
}

extern "C" int32_t __cdecl settraceinfo(const char* text) {
    try {
        return tracecore::apply_traceinfo(text ? text : "");
    } catch (...) {
        return 1;  // nothing applied: as for a malformed first line
    }
}

extern "C" int32_t __cdecl get_lastknownversion() { return traceinfo_interface_version; }
