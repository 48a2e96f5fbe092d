#include "manifest/training.h"

#include "feedback/browser_windows.h"
#include "include_extension/control_kinds.h"
#include "manifest/control_groups.h"
#include "manifest/page_caption.h"
#include "support/guid.h"
#include "support/paths.h"
#include "support/text.h"
#include "support/url.h"

#include <objbase.h>

#include <cstring>
#include <stdexcept>
#include <utility>

namespace {

// A new GUID as text; the all-zero GUID when none can be made.
std::string new_guid_text()
{
    GUID guid = {};
    if (FAILED(CoCreateGuid(&guid)))
        guid = GUID{};
    return guid_to_text(guid);
}

bool usable_guid_text(const std::string& text)
{
    GUID guid = {};
    return parse_guid(text, guid) && !IsEqualGUID(guid, GUID{});
}

// The system time as a file time: its high and low halves in hexadecimal.
std::string file_time_text()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return format_hex_pair({ now.dwLowDateTime, now.dwHighDateTime });
}

void blank_line_breaks(std::string& text)
{
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
}

// Labels lose their first letter when it is set apart ("<b>P</b>assword"): give it back.
void restore_label_initial(std::string& displayname)
{
    auto begins_with = [&](const char* word) {
        return displayname.size() >= 7 && _strnicmp(displayname.c_str(), word, 7) == 0;
    };
    if (begins_with("assword"))
        displayname.insert(0, 1, 'P');
    else if (begins_with("sername"))
        displayname.insert(0, 1, 'U');
}

} // namespace

void fields_from_controls(const std::vector<ffcontrolinfo>& controls, form_t& form)
{
    form.fields.clear();
    for (const ffcontrolinfo& c : controls) {
        fieldtype_t type = fieldtype_none;
        switch (c.kind) {
        case controlkind_text: type = c.displayname.empty() ? fieldtype_none : fieldtype_text; break;
        case controlkind_edit:
        case controlkind_psw: type = fieldtype_edit; break;
        case controlkind_button: type = fieldtype_button; break;
        case controlkind_check: type = fieldtype_check; break;
        case controlkind_radio: type = fieldtype_radio; break;
        case controlkind_list: type = c.options.empty() ? fieldtype_none : fieldtype_list; break;
        case controlkind_combo: type = fieldtype_combo; break;
        default: break;
        }
        if (type == fieldtype_none)
            continue;
        field_t field;
        field.type = type;
        field.password = c.kind == controlkind_psw;   // its value is never taken
        field.submit = c.kind == controlkind_button;
        if (c.kind == controlkind_edit || c.kind == controlkind_list || c.kind == controlkind_combo)
            field.value.value = c.value;
        field.savedid = c.memid;
        field.path_ext = c.path;
        field.value.choosevalue = join(c.options, ":");
        field.displayname = c.displayname;
        form.fields.push_back(std::move(field));
    }
}

fieldsets_t make_fieldsets(std::vector<field_t>& fields)
{
    fieldsets_t sets;
    for (field_t& f : fields) {
        switch (f.type) {
        case fieldtype_edit:
            (f.password ? sets.password_edits : sets.plain_edits).push_back(&f);
            if (!f.password)
                sets.user_candidates.push_back(&f);
            break;
        case fieldtype_combo:
            sets.combos.push_back(&f);
            sets.user_candidates.push_back(&f);
            break;
        case fieldtype_button: sets.buttons.push_back(&f); break;
        case fieldtype_list: sets.lists.push_back(&f); break;
        case fieldtype_check: sets.checks.push_back(&f); break;
        case fieldtype_radio: sets.radios.push_back(&f); break;
        case fieldtype_text: sets.texts.push_back(&f); break;
        default: break;
        }
        if (f.type == fieldtype_edit || f.type == fieldtype_button || f.type == fieldtype_combo)
            sets.editlike.push_back(&f);
    }
    return sets;
}

void choose_fields(fieldsets_t& sets)
{
    sets.user = sets.password = sets.submit = nullptr;
    for (size_t i = 0; i < sets.editlike.size(); ++i) {
        if (!sets.editlike[i]->password)
            continue;
        sets.password = sets.editlike[i];
        if (i > 0) {
            field_t* before = sets.editlike[i - 1];
            if (before->type == fieldtype_edit || before->type == fieldtype_combo)
                sets.user = before;
        }
        break;
    }
    if (!sets.user && !sets.user_candidates.empty())
        sets.user = sets.user_candidates.front();

    if (sets.buttons.size() == 1)
        sets.submit = sets.buttons.front();
    else if (sets.buttons.empty())
        sets.submit = sets.password ? sets.password : sets.user;
}

std::wstring replace_program_files(const std::wstring& text)
{
    const std::wstring folder = get_env_var(L"ProgramFiles");
    if (folder.empty())
        return text;
    const std::wstring::size_type at = text.find(folder);
    if (at == std::wstring::npos)
        return text;
    std::wstring result = text;
    result.replace(at, folder.size(), L"%ProgramFiles%");
    return result;
}

void InitManifest(const std::wstring& class_name, const controllist_t& controls, const std::wstring& caption,
                  manifest_t& manifest)
{
    manifest.forms.emplace_back();
    manifest.selectedform = static_cast<int32_t>(manifest.forms.size()) - 1;
    form_t& form = manifest.forms.back();
    form.fcontext = fcontext_t{ formtype_logon, 0, 0 };
    detection_t& detection = form.detection;

    controllist_t filtered;
    filtercontrols(controls, filtered);
    fields_from_controls(filtered.controls, form);
    detection.names = filtered.extra_text;
    // A login sent by GET, or a user name and password before the host, leave the password in the
    // page's address: it stays out.
    if (!filtered.controls.empty())
        detection.web_qurl = detection.web_ourl = detection.web_murl =
            url_without_secrets(filtered.controls.front().top, controls.password_names);

    if (!usable_guid_text(manifest.descriptor.id))
        manifest.descriptor.id = new_guid_text();
    const std::string now = file_time_text();
    if (manifest.descriptor.created.empty())
        manifest.descriptor.created = now;
    if (manifest.descriptor.modified.empty())
        manifest.descriptor.modified = now;

    // The browser captions a page without a title with its address: the same filter.
    detection.caption = text_without_url_secrets(wide_to_utf8(caption), controls.password_names);
    if (detection.web_ourl.empty())
        detection.dlg_class = wide_to_utf8(class_name);
    detection.web_checkurl = !detection.web_murl.empty();

    const std::wstring program = get_module_file_name(nullptr);
    if (!program.empty())
        detection.processname = wide_to_utf8(replace_program_files(program));
    const std::wstring command_line = wide_from_ptr(GetCommandLineW());
    if (!command_line.empty())
        detection.commandline =
            text_without_url_secrets(wide_to_utf8(replace_program_files(command_line)), controls.password_names);

    manifest.assign_field_identifiers();
    for (form_t& each : manifest.forms)
        for (field_t& f : each.fields)
            if (f.dbname.empty())
                f.dbname = new_guid_text();

    fieldsets_t sets = make_fieldsets(form.fields);
    if (sets.plain_edits.empty() && sets.password_edits.empty() && sets.combos.empty())
        throw std::runtime_error("InitManifest: Form has no editable controls.");
    choose_fields(sets);
    for (field_t* chosen : { sets.user, sets.password, sets.submit })
        if (chosen)
            chosen->useit = true;
    if (sets.submit)
        sets.submit->submit = true;

    if (!detection.web_ourl.empty())
        form.options.submittype = submittype_dosubmit;

    for (field_t& f : form.fields) {
        if (f.type == fieldtype_edit)
            blank_line_breaks(f.value.value);
        blank_line_breaks(f.displayname);
        restore_label_initial(f.displayname);
    }
}

void createforms(manifest_t& manifest, HWND tab_window, const controllist_t& controls)
{
    const std::wstring caption = page_caption(tab_window);
    const std::wstring class_name = get_class_name(tab_window);
    InitManifest(class_name, controls, caption, manifest);
    if (manifest.forms.empty())
        throw std::runtime_error("no forms created");
}
