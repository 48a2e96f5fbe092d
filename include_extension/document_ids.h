#pragma once
// Document identifiers: a non-zero 32-bit number kept on a document's root element as the
// attribute "hvffagent_docid" (VT_UI4). It keys the pending agent request and the page-state
// cache of the document, and is the request identifier the agent hands back in its notices, so a
// late notice finds out whether the tab still shows the document that asked.
//
// An identifier is the tick count when it is given, and never repeats one given before in this
// process: within one tick (or after the tick count wrapped) the next is one above the last.
#include <windows.h>

#include <cstdint>

#define COOKIE_HVDOCID L"hvffagent_docid"

// The document's identifier, 0 when it has none (missing, 0, or not VT_UI4: a page script may
// have changed it). report_missing also traces a missing one.
uint32_t get_assoc(IUnknown* document, bool report_missing);
// Gives the document an identifier when it has none; true when it has one afterwards.
bool ensure_assoc(IUnknown* document);
// Removes the document's identifier; true when the attribute was removed.
bool unensure_assoc(IUnknown* document);

// The tick count, read again when it is 0, and 0x0BADF00D when it is 0 again: never 0. Requests
// carry it as their identifier until they are stored for a document.
uint32_t tick_stamp();

namespace document_ids_testing {
// Where tick_stamp reads the tick count (null: GetTickCount).
void set_tick_source(DWORD(WINAPI* source)());
// Forgets the identifiers given so far, so the next one is the plain tick stamp again.
void forget_issued();
} // namespace document_ids_testing
