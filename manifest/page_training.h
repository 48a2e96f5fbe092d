#pragma once
// A new manifest from a live page: its controls enumerated, the logon form's controls kept and
// turned into a form (training.h), the page's name table given to the form.
#include "manifest/manifest.h"

#include <windows.h>
#include <mshtml.h>

#include <string>

// Builds the manifest of the page at url (its controls' page address) shown in tab_window.
// False, traced as the error "no valid controls for training", when the page has no control, or
// no password control while one is required. Raises what createforms raises.
bool manifest_from_page(IHTMLDocument2* document, const std::wstring& url, HWND tab_window, bool password_required,
                        manifest_t& manifest);
