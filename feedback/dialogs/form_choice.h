#pragma once
// The user's choice among several logon forms that fit the page, through the form-choice dialog.
#include "manifest/recognition.h"

#include <string>
#include <vector>

// The text the form-choice dialog shows for a candidate: its form's choose-name; for a form
// without one, the choose-name of its manifest's form 0 followed by " - " and string 40130 (the
// main form's); empty when the manifest has no form 0 either.
std::wstring form_choice_text(const candidate_t& candidate);

// None for no candidates, the only one without asking, else the candidate the user confirms in
// the form-choice dialog owned by the active window (none when it is cancelled or cannot be
// shown). The result points into candidates.
const candidate_t* selectoneform(const std::vector<candidate_t>& candidates);
