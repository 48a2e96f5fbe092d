#include "support/fileload_error.h"

#include "support/text.h"

namespace errors {

fileload_error::fileload_error(int32_t code, const std::wstring& path)
    : std::runtime_error(wide_to_utf8(path)), code(code) {}

std::string fileload_status_name(int32_t code) {
    switch (code) {
    case fileload_undef: return "undef";
    case fileload_notfound: return "notfound";
    case fileload_noaccess: return "noaccess";
    case fileload_badfile: return "badfile";
    case fileload_badcrc: return "badcrc";
    case fileload_nodll: return "nodll";
    default: return "[" + int_to_text(code) + "]";
    }
}

}  // namespace errors
