// The percent encoding of manifest attributes that may hold control bytes (name tables,
// process names, command lines, field values and option lists): only the bytes 0x01 to 0x1F
// and '%' travel as "%xx", so reading undoes exactly what writing did.
#pragma once

#include <string>

// "%xx" (lower-case digits) for the bytes 0x01 to 0x1F and '%'; every other byte unchanged.
std::string percent_encode(const std::string& text);

// Decodes "%xx" (either case) when the byte is below 0x20 or is '%'; any other escape stays in
// the text with its digits in lower case. A '%' with fewer than two characters after it ends
// the text there. Reads the value up to its terminating NUL and never past it.
std::string percent_decode(const char* value);
