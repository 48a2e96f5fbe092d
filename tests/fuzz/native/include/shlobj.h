// Native stand-in: the shell folder constants the data folders use (the shell library itself is
// absent, so SHGetFolderPathW is never bound).
#pragma once

#include <windows.h>

#define CSIDL_APPDATA 0x001a
#define CSIDL_LOCAL_APPDATA 0x001c
#define CSIDL_FLAG_CREATE 0x8000
#define SHGFP_TYPE_CURRENT 0
