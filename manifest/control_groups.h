#pragma once
// Which controls of a page look like its logon form. The controls are grouped by the document
// that holds them (the page itself or one of its frames) and, within it, by form; the groups that
// hold a password control are selected, else those with at least two text or combo controls,
// else those with one. The logon-form test asks whether anything is selected; training keeps the
// selected groups' controls.
#include "include_extension/Controls.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// How many controls of each counted kind a group holds; other kinds are not counted.
struct kindcounts_t {
    int32_t edit = 0;
    int32_t psw = 0;
    int32_t button = 0;
    int32_t check = 0;
    int32_t radio = 0;
    int32_t list = 0;
    int32_t combo = 0;
};

kindcounts_t kindcounts(const std::vector<ffcontrolinfo>& group);

// parent text, then form text (both ordered byte for byte), to the controls in list order.
// Panes belong to no group.
using controlgroups_t = std::map<std::string, std::map<std::string, std::vector<ffcontrolinfo>>>;
controlgroups_t group_controls(const std::vector<ffcontrolinfo>& controls);

// The selected groups, in visiting order (parent, then form).
std::vector<const std::vector<ffcontrolinfo>*> select_groups(const controlgroups_t& groups);

// Whether the page holds a logon form: a group with a password, text or combo control.
bool islogonf(const controllist_t& list);

// The controls of the selected groups, radios left out, group after group; when the last
// selected group without a button lies in a frame, the frame's controls outside any form
// follow. out's text is in's text. in and out may be the same list.
void filtercontrols(const controllist_t& in, controllist_t& out);

// Traces the list: its page and frame addresses numbered in order of first appearance, then one
// line per control with those numbers, its form, kind and label (never a value).
void trace_controllist(const controllist_t& list);
