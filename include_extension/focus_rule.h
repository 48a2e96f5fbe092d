#pragma once
// What the focus rule asks of the page-control layer about a newly focused element.
#include <windows.h>
#include <mshtml.h>

#include <cstdint>

// The control kind stored on the element ("hvieagent_iecontroltype", VT_I4) by an earlier
// classification; 0 when there is none.
int32_t focus_stored_kind(IHTMLElement* element);

// The kind of a focused element that carries none yet (0: not a usable control). Classifying
// controls belongs to the page-control layer; until it joins, no element counts as a new one.
int32_t focus_classify(IHTMLDOMNode* node);
