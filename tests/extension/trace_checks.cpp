#include "tests/extension/trace_checks.h"

#include "tests/trace/recording_storage.h"

bool traced_failure(const std::wstring& source, const std::wstring& expression)
{
    const std::wstring tail = L" : " + source + L"] " + expression;
    for (const auto& r : tracetest::recorded()) {
        const std::wstring::size_type open = r.text.find(L'[');
        if (r.type != 'E' || open == std::wstring::npos || r.text.size() < tail.size()
            || r.text.compare(r.text.size() - tail.size(), tail.size(), tail) != 0)
            continue;
        const std::wstring line = r.text.substr(open + 1, r.text.size() - tail.size() - open - 1);
        if (!line.empty() && line.find_first_not_of(L"0123456789") == std::wstring::npos)
            return true;
    }
    return false;
}
