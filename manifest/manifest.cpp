#include "manifest/manifest.h"

#include "support/text.h"

bool descriptor_t::empty() const
{
    return id.empty() && created.empty() && modified.empty() && integrity.empty() &&
           source.empty() && size.empty() && storage_id.empty() && version.empty();
}

// web_checkurl must be TRUE: a default record (false) is not empty, so every form is
// written at least with an attribute-less detection element.
bool detection_t::empty() const
{
    return captionkind == captionkind_plain && caption.empty() && variablecaption.empty() &&
           web_ourl.empty() && web_murl.empty() && web_qurl.empty() && dlg_tab.empty() &&
           dlg_class.empty() && emu_pattern.empty() && names.empty() && processname.empty() &&
           commandline.empty() && !monitor && web_checkurl;
}

bool options_t::empty() const
{
    return choosename.empty() && sidekick.empty() && ownernote.empty() && quicklink.empty() &&
           iconkey.empty() && iconlocation.empty() && !autoprompt && !lockfields &&
           balooncount == 3 && submittype == submittype_unset &&
           usequicklink == usequicklink_unset;
}

// onetvalue must be TRUE, as the stored format has always had it.
bool fieldvalue_t::empty() const
{
    return value.empty() && choosevalue.empty() && !askalways && onetvalue;
}

bool field_t::empty() const
{
    return displayname.empty() && path_ext.empty() && dbname.empty() && policy.empty() &&
           value.empty() && !useit && !password && !submit && rfield == rfield_none;
}

bool form_t::empty() const
{
    if (fcontext.type != formtype_logon || fcontext.name != -1 || fcontext.parent != -1)
        return false;
    if (!detection.empty() || !options.empty())
        return false;
    for (const field_t& f : fields)
        if (!f.empty())
            return false;
    return true;
}

bool manifest_t::empty() const
{
    if (!descriptor.empty())
        return false;
    for (const form_t& f : forms)
        if (!f.empty())
            return false;
    return true;
}

const form_t* manifest_t::findform(int32_t id) const
{
    if (id == -1)
        return nullptr;
    for (const form_t& f : forms)
        if (f.fcontext.name == id)
            return &f;
    return nullptr;
}

form_t* manifest_t::findform(int32_t id)
{
    return const_cast<form_t*>(static_cast<const manifest_t*>(this)->findform(id));
}

const form_t& manifest_t::form_at(int32_t n) const
{
    static const form_t default_form;
    if (n < 0 || static_cast<size_t>(n) >= forms.size())
        return default_form;
    return forms[static_cast<size_t>(n)];
}

const field_t* manifest_t::referenced_field(const field_t& f) const
{
    if (f.rfieldform == rfieldform_never_resolve || f.reffieldid == -1)
        return nullptr;
    const form_t* form = f.rfieldform == rfieldform_unset ? (forms.empty() ? nullptr : &forms[0])
                                                          : findform(f.rfieldform);
    if (!form)
        return nullptr;
    for (const field_t& candidate : form->fields)
        if (candidate.fieldid == f.reffieldid)
            return &candidate;
    return nullptr;
}

field_t* manifest_t::referenced_field(const field_t& f)
{
    return const_cast<field_t*>(static_cast<const manifest_t*>(this)->referenced_field(f));
}

std::wstring manifest_t::fullpath() const
{
    std::wstring wide = utf8_to_wide(path);
    return alien ? L"alien|" + wide : wide;
}

void manifest_t::savefieldids()
{
    for (form_t& form : forms)
        for (field_t& f : form.fields)
            f.savedid = f.fieldid;
}

int32_t fieldid_base(int32_t formname)
{
    return static_cast<int32_t>(static_cast<uint32_t>(formname) << 16);
}

// The position written is counted among the fields the writer writes (empty fields are left
// out), so that reading the text back finds the same field. A reference to a field that is
// gone, or that will not be written, is cleared.
void manifest_t::prepare_references()
{
    for (form_t& form : forms) {
        for (field_t& f : form.fields) {
            f.rfieldindex = -1;
            if (f.reffieldid == -1 || f.rfieldform == rfieldform_never_resolve)
                continue;
            const form_t* target = findform(f.rfieldform);
            if (!target)
                continue;
            int32_t written = 0;
            bool found = false;
            for (const field_t& candidate : target->fields) {
                if (candidate.fieldid == f.reffieldid) {
                    found = !candidate.empty();
                    break;
                }
                if (!candidate.empty())
                    ++written;
            }
            if (found) {
                f.rfieldindex = written;
            } else {
                f.rfieldform = rfieldform_unset;
                f.reffieldid = -1;
                f.rfield = rfield_none;
                f.rfieldindex = -1;
            }
        }
    }
}
