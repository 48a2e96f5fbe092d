#pragma once
// Submitting a filled form as a user would: a click on the form's one submit button (or its one
// plain button when it has no submit button), or, when no button can be chosen, Enter pressed in
// the filled field. The key messages are posted: the page handles them after the caller returns.
#include <windows.h>
#include <mshtml.h>

// entry: the filled password control, else the last filled text control (null: none). S_OK
// once the button is clicked or the keys are posted; E_POINTER when a step finds nothing to
// submit with.
HRESULT submit_filled_form(IHTMLInputElement* entry);
