#pragma once
// Reading the arguments of an event as the browser packs them: in reverse order, the last
// argument at index 0, [in, out] ones as by-reference variants. Every reader answers "missing"
// for a null DISPPARAMS, an index beyond cArgs, a null argument array or a null reference, so a
// malformed event is ignored instead of crashing.
#include "support/com/com_ptr.h"

#include <windows.h>
#include <exdisp.h>

// The argument at index, or null.
const VARIANT* event_arg(const DISPPARAMS* params, UINT index) noexcept;

// The variant behind a VT_BYREF | VT_VARIANT argument, or null.
VARIANT* byref_variant(const VARIANT* arg) noexcept;

// The text of a by-reference variant holding a VT_BSTR; null when it is anything else.
BSTR byref_bstr(const VARIANT* arg) noexcept;

// A VT_I4 argument.
bool i4_arg(const VARIANT* arg, LONG* value) noexcept;

// A VT_DISPATCH argument that is a browser; null otherwise.
hvcom::com_ptr<IWebBrowser2> browser_arg(const VARIANT* arg) noexcept;
