#include "include_extension/list_files.h"

#include "support/fileload_error.h"
#include "support/files.h"
#include "trace/trace.h"

#include <exception>

namespace {

// Editors put EF BB BF in front of UTF-8 text: it belongs to no key.
void drop_byte_order_mark(std::vector<std::string>& lines)
{
    static const char mark[] = "\xEF\xBB\xBF";
    if (lines.empty() || lines.front().compare(0, 3, mark) != 0)
        return;
    lines.front().erase(0, 3);
    if (lines.front().empty())
        lines.erase(lines.begin());   // empty lines are no lines
}

} // namespace

bool load_textfile_lines(const std::wstring& path, std::vector<std::string>& lines)
{
    lines.clear();
    if (!file_exists(path))
        return true;
    bool read = false;
    try {
        read = read_text_lines_checked(path, lines);
    } catch (const errors::fileload_error& e) {
        trace_error(("load_textfile [" + errors::fileload_status_name(e.code) + "]: '" + e.what() + "'").c_str(), 0);
    } catch (const std::exception& e) {
        trace_error_texts("load_textfile: ", e.what());
    } catch (...) {
        trace_error("load_textfile oo", 0);
    }
    drop_byte_order_mark(lines);
    return read;
}
