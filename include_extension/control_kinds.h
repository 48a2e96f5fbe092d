#pragma once
// The kind numberings of page controls and their trace names. controlkind_t numbers controls
// of a page; fieldtype_t (manifest/manifest.h) numbers manifest fields. Of the words they share
// only "check" (5) and "radio" (6) have the same number in both.
#include <cstdint>
#include <string>

enum controlkind_t : int32_t {
    controlkind_unknown = 0,   // not a control, or dropped
    controlkind_text = 1,
    controlkind_edit = 2,      // INPUT type "text"
    controlkind_psw = 3,       // INPUT type "password"
    controlkind_button = 4,
    controlkind_check = 5,     // INPUT type "checkbox"
    controlkind_radio = 6,
    controlkind_list = 7,      // SELECT
    controlkind_combo = 8,
    controlkind_pane = 9,
};

// The verdict of the label walk on one node.
enum LabelStatus : int32_t {
    LabelStatus_undefined = 0,
    LabelStatus_stop = 1,        // the label ends here
    LabelStatus_handle = 2,      // read the node's text and children
    LabelStatus_donthandle = 3,  // pass the node over
};

// "unknown", "text", "edit", "psw", "button", "check", "radio", "list", "combo", "pane";
// "NEW <n>" for any other value.
std::string controlkind_name(int32_t kind);
// "unknown", "edit", "button", "list", "combo", "check", "radio", "text"; "NEW <n>" otherwise.
std::string fieldtype_name(int32_t type);
// "undefined", "stop", "handle", "donthandle"; "oo" otherwise.
std::wstring labelstatus_name(int32_t status);
