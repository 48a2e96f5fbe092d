#pragma once
// Small document-model helpers of the browser helper object and the page-control layer:
// attributes on a document's root element, a document's window and tab window, the top-level
// browser and document, a browser's URL, an element's HTML text and the trim of label texts.
//
// Failed document-model calls are traced through CHECK_HR under this unit's name and give the
// helper's failure result; only a system string that cannot be allocated raises (com_error
// with E_OUTOFMEMORY).
#include "support/com/bstr.h"
#include "support/com/com_ptr.h"

#include <windows.h>
#include <exdisp.h>
#include <mshtml.h>

#include <string>

// A system string holding text; raises com_error(E_OUTOFMEMORY) when it cannot be allocated.
hvcom::bstr_owner make_bstr(const wchar_t* text);
hvcom::bstr_owner make_bstr(const std::wstring& text);

// The root element of a document (IHTMLDocument3::get_documentElement); null on failure.
hvcom::com_ptr<IHTMLElement> GetDocumentElement(IUnknown* document);

// Attributes of a document's root element, read and written with flags 0. GetDocAttr leaves
// value as it was unless the read succeeds; RemoveDocAttr is true only when the attribute was
// there and went.
bool GetDocAttr(IUnknown* document, const wchar_t* name, VARIANT* value);
bool SetDocAttr(IUnknown* document, const wchar_t* name, const VARIANT& value);
bool RemoveDocAttr(IUnknown* document, const wchar_t* name);

// The outer HTML of an element (any of its interfaces) for traces and the page-control layer;
// empty when there is none. A password control, or an element holding one, is described by tag,
// name and id instead, so no password value ever leaves the page this way.
std::wstring GetElementOuterHTML(IUnknown* element);

// Label text without the blanks, tabs, vertical tabs, line feeds, '&', '*' and no-break spaces
// around it. Carriage returns stay.
std::wstring TrimHTMLSpaces(const std::wstring& text);

// The browser at the top of the frame tree that holds browser (itself when it is the top, or
// when the climb meets a browser it has already left, or after 64 steps); null for null.
hvcom::com_ptr<IWebBrowser2> GetTopLevelBrowser(IWebBrowser2* browser);

// The document of the top-level browser of whatever page object is given; null when any step
// fails.
hvcom::com_ptr<IHTMLDocument2> GetTopLevelDocument(IUnknown* inside);

// The URL of a browser's current document; null when any step fails.
hvcom::bstr_owner GetBrowserURL(IUnknown* browser);

// The window of a document (IOleWindow::GetWindow); E_INVALIDARG without a document or its
// IOleWindow.
HRESULT GetDocumentHWND(IUnknown* document, HWND* window);

// The tab window ("TabWindowClass") that shows a document: its own window or the nearest child
// window ancestor of that class. On success *tab is that window or null; *tab is left as it was
// when the document's window cannot be had or is no window.
HRESULT GetTopLevelTab(IUnknown* document, HWND* tab);
