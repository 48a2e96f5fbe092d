// The 38-character text form of a GUID: {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}.
#pragma once

#include <string>
#include <string_view>

#include <windows.h>

std::string guid_to_text(const GUID& guid);  // lower-case digits
// Accepts only the 38-character form, digits in either case; leaves `guid` untouched on failure.
bool parse_guid(std::string_view text, GUID& guid);
