// Normalisation after a load: restores what the stored text leaves out.
#include "manifest/manifest.h"

#include "manifest/form_lookup.h"
#include "manifest/marker_text.h"
#include "manifest/matchspec.h"
#include "support/text.h"

#include <cstring>

namespace {

// "[m0]:2:k:text" captions become the caption with its wildcards and the plain text.
void decode_caption_marker(detection_t& d)
{
    static const char* const markers[] = {"[m0]:2:1:", "[m0]:2:2:", "[m0]:2:3:"};
    const size_t marker_len = std::strlen(markers[0]);
    if (d.caption.size() < marker_len)
        return;
    for (int kind = captionkind_leading; kind <= captionkind_both; ++kind) {
        if (d.caption.compare(0, marker_len, markers[kind - 1]) != 0)
            continue;
        d.captionkind = kind;
        d.variablecaption = unescape_marker_text(d.caption.substr(marker_len));
        if (kind == captionkind_leading)
            d.caption = "*" + d.variablecaption;
        else if (kind == captionkind_trailing)
            d.caption = d.variablecaption + "*";
        else
            d.caption = "*" + d.variablecaption + "*";
        return;
    }
}

// Rewrites a valid context to its canonical form; false when it is not valid.
bool canonical_context(fcontext_t& c)
{
    if (c.type == formtype_logon || c.name == 0) {
        c = fcontext_t{formtype_logon, 0, -1};
        return true;
    }
    if (c.type == formtype_pchange || c.name == 1) {
        c = fcontext_t{formtype_pchange, 1, c.parent == -1 ? 0 : c.parent};
        return true;
    }
    return false;
}

int32_t derive_valuekind(const fieldvalue_t& v)
{
    if (!v.value.empty())
        return valuekind_stored;
    if (v.onetvalue)
        return valuekind_onetime;
    if (v.askalways)
        return valuekind_ask;
    return valuekind_none;
}

// Ids run from the form's base above every id already present; the running value is kept
// wider than 32 bits so an id near the top of the range cannot overflow it.
void assign_fieldids(form_t& form)
{
    const int32_t owner = form.fcontext.name;
    int64_t running = fieldid_base(owner);
    for (const field_t& f : form.fields)
        if (f.fieldid >= running)
            running = int64_t(f.fieldid) + 1;
    for (field_t& f : form.fields) {
        if (f.fieldid == -1)
            f.fieldid = static_cast<int32_t>(static_cast<uint32_t>(running++));
        f.ownerform = owner;
    }
}

// A position carried in the text, or a reference with no position, names its field: the field
// at that position of the named form (form 0 when none is named), else that form's first
// password field.
void resolve_reference(field_t& f, form_lookup_t& lookup)
{
    if (f.rfieldform == rfieldform_never_resolve)
        return;
    if (f.rfieldindex == -1 && (f.rfield == rfield_none || f.rfieldform != rfieldform_unset))
        return;
    if (f.rfieldform == rfieldform_unset)
        f.rfieldform = 0;
    form_t* target_form = lookup.find(f.rfieldform);
    if (!target_form)
        return;
    std::vector<field_t>& candidates = target_form->fields;
    field_t* target = f.rfieldindex >= 0 && static_cast<size_t>(f.rfieldindex) < candidates.size()
                          ? &candidates[static_cast<size_t>(f.rfieldindex)]
                          : lookup.first_password(*target_form);
    if (target) {
        f.rfieldform = target->ownerform;
        f.reffieldid = target->fieldid;
        ++target->refcount;
    }
}

}  // namespace

void manifest_t::assign_field_identifiers()
{
    for (form_t& form : forms)
        assign_fieldids(form);
}

void manifest_t::normalise()
{
    for (form_t& form : forms)
        decode_caption_marker(form.detection);

    if (forms.size() > 0 && !canonical_context(forms[0].fcontext))
        forms[0].fcontext = fcontext_t{formtype_logon, 0, -1};
    if (forms.size() > 1 && !canonical_context(forms[1].fcontext))
        forms[1].fcontext = fcontext_t{formtype_pchange, 1, 0};

    for (form_t& form : forms)
        for (field_t& f : form.fields)
            f.value.valuekind = derive_valuekind(f.value);

    for (form_t& form : forms) {
        detection_t& d = form.detection;
        if (d.web_ourl.empty() && !d.web_murl.empty()) {
            d.web_ourl = d.web_murl;
            d.ourl_nowrite = true;
        }
    }

    for (form_t& form : forms) {
        detection_t& d = form.detection;
        if (d.web_murl.empty())
            d.web_checkurl = false;
        else if (!d.web_checkurl)
            d.web_checkurl = !alien || parse_matchspec(utf8_to_wide(d.web_murl)).kind != 0;
    }

    assign_field_identifiers();

    // Forms by name and fields by id or password flag, looked up once each rather than
    // searched for every field: a manifest of many referencing fields stays linear.
    form_lookup_t lookup(forms);

    for (form_t& form : forms)
        for (field_t& f : form.fields)
            if (f.reffieldid != -1 && f.rfieldform != rfieldform_never_resolve) {
                form_t* target_form = f.rfieldform == rfieldform_unset
                                          ? (forms.empty() ? nullptr : &forms[0])
                                          : lookup.find(f.rfieldform);
                if (field_t* target = target_form ? lookup.field_by_id(*target_form, f.reffieldid) : nullptr)
                    ++target->refcount;
            }

    for (form_t& form : forms)
        for (field_t& f : form.fields)
            resolve_reference(f, lookup);

    for (form_t& form : forms) {
        options_t& o = form.options;
        if (o.usequicklink != usequicklink_unset)
            continue;
        const detection_t& d = form.detection;
        const bool have = d.web_ourl.empty() ? !d.processname.empty() : !d.web_qurl.empty();
        o.usequicklink = have ? usequicklink_use : usequicklink_dont;
    }
}
