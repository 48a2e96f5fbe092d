#pragma once
// Questions the tests of the browser helper object ask of the recorded trace.
#include <string>

#include "tests/trace/recording_storage.h"

// A record of that type holds the fragment.
using tracetest::traced;
// An error record ends in "[<line> : <source>] <expression>".
bool traced_failure(const std::wstring& source, const std::wstring& expression);
