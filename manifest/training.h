#pragma once
// Training: a new logon manifest built from the controls of a live page. The controls that look
// like the logon form are kept (control_groups.h), each becomes a field of a new form, and the
// user, password and submit fields are chosen among them. No password value is ever taken: a
// password control gives a field without a value.
#include "include_extension/Controls.h"
#include "manifest/manifest.h"

#include <windows.h>

#include <string>
#include <vector>

// The fields of one form sorted by what training chooses among, each list in field order.
struct fieldsets_t {
    std::vector<field_t*> plain_edits;      // type edit without the password flag
    std::vector<field_t*> password_edits;   // type edit with it
    std::vector<field_t*> combos;
    std::vector<field_t*> buttons;
    std::vector<field_t*> editlike;         // edits, buttons and combos
    std::vector<field_t*> user_candidates;  // plain edits and combos
    std::vector<field_t*> lists, checks, radios, texts;

    field_t* user = nullptr;
    field_t* password = nullptr;
    field_t* submit = nullptr;
};

// The sets over the fields (pointers into fields, valid while it is unchanged); nothing chosen.
fieldsets_t make_fieldsets(std::vector<field_t>& fields);
// The password field is the first edit-like one with the password flag, and the edit or combo
// just before it the user field; without that the user field is the first user candidate. The
// submit field is the only button, none with several, else the password or the user field.
void choose_fields(fieldsets_t& sets);

// One field per control in list order (a text only with a label, a list only with options;
// none for unknown kinds and panes); the form's fields are replaced.
void fields_from_controls(const std::vector<ffcontrolinfo>& controls, form_t& form);

// The first occurrence of the "ProgramFiles" folder (exact case) becomes "%ProgramFiles%".
std::wstring replace_program_files(const std::wstring& text);

// Adds the new form to the manifest and makes it the selected one: the filtered controls as its
// fields, the page address as its URLs, the caption, the process it was trained in, a descriptor
// identifier and times when they are missing, field identifiers and database names, and the
// chosen fields. No parameter named by a password control of the list (a typed password sent by
// GET) stays in the URLs, the caption (a page without a title is captioned with its address) or
// the command line. Raises std::runtime_error "InitManifest: Form has no editable controls." when
// no text, password or combo field remains.
void InitManifest(const std::wstring& class_name, const controllist_t& controls, const std::wstring& caption,
                  manifest_t& manifest);

// InitManifest with the caption of the page (page_caption.h) and the class name of the tab
// window. Raises std::runtime_error "no forms created" when the manifest has no form after it.
void createforms(manifest_t& manifest, HWND tab_window, const controllist_t& controls);
