#pragma once
// The page model: the browser stand-in's documents built from HTML, for tests of the code that
// reads, fills and submits pages. Include this header; it brings every part of the model.
//
// ---------------------------------------------------------------------------------------------
// Building pages
// ---------------------------------------------------------------------------------------------
//   auto page = ie_standin::test_page(L"login_plain.html");          // tests/pages, beside the exe
//   auto page = ie_standin::parse_page(html, { L"https://bank.example/login" });
//   auto page = ie_standin::load_page(source, url);                   // page_set / page_folder
//   auto page = ie_standin::load_page_file(L"C:\\saved\\login.html"); // frames from files beside it
//   auto tab = ie_standin::browser::create();  tab->show(page.get());
//   tab->create_windows();                     // IEFrame > ... > TabWindowClass > ... > page window
//
// HTML is parsed as a browser parses it (gumbo, HTML5 rules: implied HTML, HEAD, BODY and TBODY,
// misnested tags, entities). Then, as the browser with scripts enabled shows it: SCRIPT and
// NOSCRIPT hold their source as one text node (no elements inside NOSCRIPT); a control that no
// FORM encloses belongs to the form whose start tag came before it without a "</form>" in between
// (the parser's form pointer: a FORM opened inside a TABLE keeps the rows' controls); the active
// element is BODY. FRAME and IFRAME elements get a browser each, with the page their src names
// (resolved against BASE or the page's URL) from the page source, frames within frames down to
// 8 levels and 256 frames a page; a src the source lacks, or about:blank, shows an empty page.
// A frame whose URL is of another site (scheme, host and port) than its page refuses
// get_Document with E_ACCESSDENIED, as the browser refuses access across sites. OBJECT, EMBED and
// APPLET become embedded objects that are not browsers. HTML nested deeper than 10,000 elements is
// cut there (the parser's cost grows with the square of the depth); build deeper trees by hand.
//
// Test-only attributes (HTML cannot say these; the parser takes them off the element, so they
// never show in getAttribute or outerHTML; an unknown data-standin-* attribute throws):
//   data-standin-box="left top width height"   layout box: offsets and accessibility location
//   data-standin-typed="text"                  the value a user typed into an INPUT
//   data-standin-selected="n"                  a SELECT's chosen option (-1: none)
//   data-standin-fail="calls"                  failures of this element's calls (faults.h syntax:
//                                              "get_type get_value=E_ACCESSDENIED*2 IHTMLInputElement")
//   data-standin-document-fail="calls"         on HTML: failures of the document's calls
//                                              ("get_all EnumObjects IOleContainer")
//   data-standin-ready="loading"               on HTML: the document's readyState
//   data-standin-access="denied|allowed"       on FRAME/IFRAME: access to the frame's document
//   data-standin-browser-fail="calls"          on FRAME/IFRAME: failures of the frame browser's
//                                              calls ("get_Document=S_FALSE")
// Failure names are the calls' own ("get_type", "get_Document", "EnumObjects", "accLocation"),
// with these additions: "item" on an element fails every collection's item() that would hand
// it out; "tags" and "get_length" on a document fail those calls of its collections; an
// interface name refuses QueryInterface ("IAccessible": the accessibility service). A failed
// get_TopLevelContainer on the top-level browser makes a climb meet the same browser again
// (its Parent is itself). fault_table::calls counts each call, failed or not.
// The builder API does the same in C++: element::set_box, element::set("value", ...),
// element::choose, node::faults(), document::faults(), browser::faults(), browser::set_accessible,
// document::set_ready_state; and builds pages by hand: element::create, node::append,
// element::append_text, document::set_root, document::add_frame, element::set_form.
//
// ---------------------------------------------------------------------------------------------
// What the model answers (S_OK only when the call did its work; out-values cleared first)
// ---------------------------------------------------------------------------------------------
// IWebBrowser2 (browser.h)       get_Document (S_FALSE and null without a document,
//                                E_ACCESSDENIED for a frame of another site), get_LocationURL,
//                                get_TopLevelContainer (VARIANT_TRUE only for the top-level
//                                browser), get_Parent (top-level: itself; a frame: the IHTMLDocument2
//                                that contains it), get_HWND (IEFrame; E_FAIL without windows),
//                                Navigate (recorded), PutProperty/GetProperty (VT_EMPTY removes;
//                                unknown reads VT_EMPTY), IServiceProvider SID_SWebBrowserApp
//                                (itself), the DWebBrowserEvents2 connection point.
// IHTMLDocument2/3 (document.h)  get_all, get_forms, get_body, get_activeElement, get_title,
//                                get_readyState, get_URL, get_parentWindow, get_documentElement,
//                                getElementById, getElementsByTagName, get_childNodes.
//                                IHTMLDOMNode: the document node (nodeType 9, the root's parent).
//                                IServiceProvider: SID_SWebBrowserApp gives the browser that shows
//                                it (the frame's own browser for a frame). IOleContainer::EnumObjects
//                                (OLECONTF_EMBEDDINGS: frames' browsers and embedded objects in
//                                document order; IEnumUnknown::Next S_FALSE when fewer were left).
//                                IOleWindow::GetWindow: the top-level browser's page window (frames
//                                share it), or set_window_handle's; E_FAIL with null when none.
// IHTMLWindow2/3 (window.h)      get_document, attachEvent/detachEvent (VARIANT_TRUE for window
//                                events; references held until detached).
// IHTMLElementCollection         get_length, item(number | id or name [, n]) (S_OK with null when
//                                absent), tags(name).
// IHTMLElement/2 (element.h)     getAttribute (flags 0, 1 case-sensitive, 2 as string; missing:
//                                VT_NULL), setAttribute (any variant type, VT_UI4 and VT_I4 kept),
//                                removeAttribute (pfSuccess), get_id, get_className, get_tagName
//                                (capitals), get_parentElement, get_document (E_FAIL outside a page),
//                                get_offsetLeft/Top/Width/Height, get_innerText, get_outerHTML,
//                                click, focus, blur, attachEvent/detachEvent, getElementsByTagName.
// IHTMLDOMNode (node.h)          nodeType, nodeName, nodeValue, parentNode, childNodes (its item()
//                                out of range: E_INVALIDARG), first/last child, siblings; text and
//                                comment nodes; IHTMLDOMTextNode data.
// IHTMLInputElement              get_type (lower case; missing or unknown: "text"), get/put_value
//                                (a check box or radio without a value attribute: "on"),
//                                get_name, get_form (S_OK, null without a form), get/put_checked
//                                (a radio clears its group).
// IHTMLSelectElement             get_type, get_multiple, get_length, get/put_selectedIndex (a
//                                drop-down without a selected option answers 0, a list box or a
//                                multiple one -1; -1 or an index out of range clears), item(n),
//                                get_form, get_name, get/put_value.
// IHTMLOptionElement             get_text (text with blanks collapsed), get_value, get_selected,
//                                get_index.
// IHTMLFormElement               get_name, get_action, get_method, get_length, item, get_elements,
//                                submit (recorded, no "onsubmit").
// IHTMLLabelElement              get_htmlFor (the "for" attribute).
// IHTMLControlElement            focus, blur (INPUT, SELECT, TEXTAREA, BUTTON, A, IMG, OBJECT,
//                                EMBED, IFRAME).
// IServiceProvider of elements   QueryService(IID_IAccessible, IID_IAccessible): the accessible
//                                object; accLocation(CHILDID_SELF) gives the layout box; any other
//                                service is the document's.
//
// Layout: without data-standin-box an element has a default box at (8, 8) by kind (text fields
// 150 x 21, check boxes and radios 13 x 13, buttons 75 x 23, lists 150 x 21 or 70 high as list
// boxes, others 300 x 20), and no box (all 0) when it is not rendered: an INPUT of type hidden,
// an element under display:none in its own or an ancestor's style attribute, HEAD, SCRIPT, STYLE,
// NOSCRIPT, OPTION and the like. An off-screen element is just a box with negative coordinates.
//
// Behaviour: focus() makes the element the document's active element (and the frame's element
// the active element of each document above it) and raises "onfocus" on the element; an element
// that is not rendered or is disabled refuses with 0x800A083E. click() raises "onclick" (a sink
// that sets returnValue to VARIANT_FALSE cancels) and then does what the browser does: a submit or
// image INPUT, or a BUTTON of type submit, submits its form ("onsubmit" first, cancellable); a
// check box toggles, a radio is checked. Keys posted to the page window (WM_KEYDOWN, WM_KEYUP)
// reach the focused element when the test pumps messages (pump_messages); Enter in a text field
// clicks the form's default button, or submits the form when it has no submit button and only
// one text field. document::user_focus is the user clicking into the page: focus, then the page
// window's "onfocus".
//
// Record: every value, check, selection, focus, click, submit and key of a page and its frames is
// in document::log() (page_log.h) in order, for tests to read back.
//
// Lifetimes: real reference counts (ref_count, live_objects in standin_object.h). A document
// holds its tree, window, frames' browsers and their FRAME and IFRAME elements, and its active
// element; nodes point back without references; a tree is released without recursion, however
// deep. A collection made by a document holds the document. Every BSTR handed out is new and
// belongs to the caller.
#include "tests/ie_standin/accessible.h"
#include "tests/ie_standin/browser.h"
#include "tests/ie_standin/browser_windows.h"
#include "tests/ie_standin/document.h"
#include "tests/ie_standin/element.h"
#include "tests/ie_standin/event_object.h"
#include "tests/ie_standin/event_recorder.h"
#include "tests/ie_standin/faults.h"
#include "tests/ie_standin/page_log.h"
#include "tests/ie_standin/page_parser.h"
#include "tests/ie_standin/page_source.h"
#include "tests/ie_standin/page_urls.h"
#include "tests/ie_standin/text_node.h"
