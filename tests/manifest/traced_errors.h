// The error records traced since the recording storage was last cleared, for the manifest
// tests that check what failed loads report.
#pragma once

#include "support/text.h"
#include "tests/trace/recording_storage.h"

#include <string>
#include <vector>

// Each as "<code> <text>".
inline std::vector<std::string> traced_errors()
{
    std::vector<std::string> lines;
    for (const tracetest::record_t& r : tracetest::recorded())
        if (r.type == 'E')
            lines.push_back(wide_to_utf8(r.text));
    return lines;
}
