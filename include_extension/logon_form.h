#pragma once
// Whether a page's controls look like a logon form: the controls are grouped by the document
// that holds them and then by their form, and a group is chosen when it has a password field;
// without one, a group of two or more text fields; without one, a group with one.
#include "include_extension/Controls.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// How many controls of each kind a group holds; other kinds are not counted.
struct kindcounts_t {
    int32_t edit = 0, psw = 0, button = 0, check = 0, radio = 0, list = 0, combo = 0;
};

using control_group_t = std::vector<const ffcontrolinfo*>;
// By parent text, then by form text, each ordered bytewise; list order within a group.
using control_groups_t = std::map<std::string, std::map<std::string, control_group_t>>;

kindcounts_t kindcounts(const control_group_t& group);
// Panes are left out of every group, and radio buttons unless with_radios.
control_groups_t group_controls(const controllist_t& list, bool with_radios);
// The groups that look like a logon form, in visiting order.
std::vector<const control_group_t*> select_logon_groups(const control_groups_t& groups);

// Some group of the list looks like a logon form.
bool islogonf(const controllist_t& list);
