// Native stand-in: the BSTR functions of OLE automation (win32_seam.cpp).
#pragma once

#include <windows.h>

BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
UINT SysStringLen(BSTR text);
void SysFreeString(BSTR text);
