#include "include_extension/list_files.h"

#include "support/fileload_error.h"
#include "support/files.h"
#include "trace/trace.h"

#include <exception>

bool load_textfile_lines(const std::wstring& path, std::vector<std::string>& lines)
{
    lines.clear();
    if (!file_exists(path))
        return true;
    try {
        return read_text_lines_checked(path, lines);
    } catch (const errors::fileload_error& e) {
        trace_error(("load_textfile [" + errors::fileload_status_name(e.code) + "]: '" + e.what() + "'").c_str(), 0);
    } catch (const std::exception& e) {
        trace_error_texts("load_textfile: ", e.what());
    } catch (...) {
        trace_error("load_textfile oo", 0);
    }
    return false;
}
