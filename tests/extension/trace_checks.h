#pragma once
// Questions the tests of the browser helper object ask of the recorded trace.
#include <string>

// A record of that type holds the fragment.
bool traced(char type, const std::wstring& fragment);
// An error record ends in "[<line> : <source>] <expression>".
bool traced_failure(const std::wstring& source, const std::wstring& expression);
