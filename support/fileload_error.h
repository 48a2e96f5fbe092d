// The exception of file loading: a status code and the path concerned.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace errors {

enum fileload_status : int32_t {
    fileload_undef = 0,
    fileload_notfound = 1,
    fileload_noaccess = 2,
    fileload_badfile = 3,
    fileload_badcrc = 4,
    fileload_nodll = 5,
};

class fileload_error : public std::runtime_error {
public:
    // The path is kept as UTF-8 in what().
    fileload_error(int32_t code, const std::wstring& path);
    int32_t code;
};

// "undef", "notfound", "noaccess", "badfile", "badcrc", "nodll", or "[<code>]".
std::string fileload_status_name(int32_t code);

}  // namespace errors
