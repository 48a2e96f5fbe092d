#include "manifest/manifest.h"

#include "manifest/form_lookup.h"
#include "support/text.h"

#include <vector>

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

bool field_t::empty_apart_from_reference() const
{
    return displayname.empty() && path_ext.empty() && dbname.empty() && policy.empty() &&
           value.empty() && !useit && !password && !submit;
}

bool field_t::empty() const
{
    return empty_apart_from_reference() && rfield == rfield_none;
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
// gone, or that will not be written, is cleared; clearing a reference can leave its own field
// empty, so the clears are settled first (each field at most once) and the positions counted
// afterwards.
void manifest_t::prepare_references()
{
    bool any_reference = false;
    for (form_t& form : forms)
        for (field_t& f : form.fields) {
            f.rfieldindex = -1;
            any_reference = any_reference || (f.reffieldid != -1 && f.rfieldform != rfieldform_never_resolve);
        }
    if (!any_reference)
        return;

    form_lookup_t lookup(forms);
    std::vector<field_t*> all;    // every field, forms in list order
    std::vector<size_t> first;    // index in all of each form's first field
    for (form_t& form : forms) {
        first.push_back(all.size());
        for (field_t& f : form.fields)
            all.push_back(&f);
    }
    const size_t none = static_cast<size_t>(-1);
    auto index_of = [&](const form_t& form, const field_t& f) {
        return first[static_cast<size_t>(&form - forms.data())] +
               static_cast<size_t>(&f - form.fields.data());
    };

    // Targets of the references whose form exists; the other fields carry no position.
    std::vector<size_t> target(all.size(), none);
    std::vector<bool> is_reference(all.size(), false), cleared(all.size(), false);
    std::vector<size_t> referrers(all.size(), none), next_referrer(all.size(), none);
    for (size_t i = 0; i < all.size(); ++i) {
        field_t& f = *all[i];
        if (f.reffieldid == -1 || f.rfieldform == rfieldform_never_resolve)
            continue;
        form_t* target_form = lookup.find(f.rfieldform);
        if (!target_form)
            continue;
        is_reference[i] = true;
        if (const field_t* t = lookup.field_by_id(*target_form, f.reffieldid)) {
            target[i] = index_of(*target_form, *t);
            next_referrer[i] = referrers[target[i]];
            referrers[target[i]] = i;
        } else {
            cleared[i] = true;
        }
    }

    auto written = [&](size_t i) {
        return !all[i]->empty_apart_from_reference() || (all[i]->rfield != rfield_none && !cleared[i]);
    };
    std::vector<size_t> unwritten;
    for (size_t i = 0; i < all.size(); ++i)
        if (!written(i))
            unwritten.push_back(i);
    while (!unwritten.empty()) {
        const size_t t = unwritten.back();
        unwritten.pop_back();
        for (size_t r = referrers[t]; r != none; r = next_referrer[r]) {
            if (cleared[r])
                continue;
            const bool was_written = written(r);
            cleared[r] = true;
            if (was_written && !written(r))
                unwritten.push_back(r);
        }
    }

    std::vector<int32_t> position(all.size(), -1);  // among the written fields of its form
    for (form_t& form : forms) {
        int32_t count = 0;
        for (field_t& f : form.fields) {
            const size_t i = index_of(form, f);
            if (cleared[i]) {
                f.rfieldform = rfieldform_unset;
                f.reffieldid = -1;
                f.rfield = rfield_none;
            }
            if (!f.empty())
                position[i] = count++;
        }
    }
    for (size_t i = 0; i < all.size(); ++i)
        if (is_reference[i] && !cleared[i])
            all[i]->rfieldindex = position[target[i]];
}
