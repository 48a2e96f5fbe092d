#include "agent/window_description.h"

#include "support/name_tables.h"
#include "support/text.h"

namespace ffagent {

std::string window_for_trace(HWND window)
{
    std::wstring description = describe_window(window);
    if (description.size() > 45)
        description = description.substr(0, 45) + L" ...";
    return wide_to_utf8(description);
}

}  // namespace ffagent
