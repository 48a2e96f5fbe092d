// Which control of a page a manifest field names, whether a page holds every control a form
// needs, and where the control of a field is on the screen.
#define HV_TRACE_SOURCE "include_extension/Controls"
#include "include_extension/Controls.h"

#include "trace/trace.h"

#include <algorithm>

namespace {

const uint32_t trace_fields = 0x100;

// The full name up to and including its second '.' (form and id parts); empty with fewer dots.
std::string form_and_id(const std::string& fullname)
{
    const std::size_t first = fullname.find('.');
    const std::size_t second = first == std::string::npos ? first : fullname.find('.', first + 1);
    return second == std::string::npos ? std::string() : fullname.substr(0, second + 1);
}

} // namespace

bool field_fillable(const field_t& field)
{
    if (!field.useit)
        return false;
    if (field.type != fieldtype_button)
        return true;
    if (trace_category_on(trace_fields))
        trace_printf("'`I01`'IE field skipped: <%hs>, useit = %d, isbtn = %d, path = %hs",
                     fieldtype_name(field.type).c_str(), field.useit ? 1 : 0, 1, field.path_ext.c_str());
    return false;
}

// The rule itself, on decoded full names.
static bool fullnames_match(const std::string& wanted, const std::string& page)
{
    if (wanted.empty())
        return false;   // a field path that does not decode names nothing
    if (wanted == page)
        return true;
    if (wanted.back() != '.')
        return false;
    const std::string prefix = form_and_id(page);
    return !prefix.empty() && wanted == prefix;
}

bool control_matches_field(const nametable_t& list_table, const field_t& field, const ffcontrol& control,
                           const nametable_t& form_table)
{
    const sid_t page = sid_for_matching(parse_path(control.path, &list_table));
    const sid_t wanted = sid_for_matching(parse_path(field.path_ext, &form_table));
    return fullnames_match(wanted.fullname, page.fullname);
}

const iecontrols::match_index_t& iecontrols::match_index() const
{
    if (m_index.built_for == controls.size())
        return m_index;
    m_index = match_index_t();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const std::string name = sid_for_matching(parse_path(controls[i].path, &nametable)).fullname;
        if (name.empty())
            continue;
        m_index.by_fullname.emplace(name, i);   // an earlier control keeps its place
        const std::string prefix = form_and_id(name);
        if (!prefix.empty())
            m_index.by_form_and_id.emplace(prefix, i);
    }
    m_index.built_for = controls.size();
    return m_index;
}

const ffcontrol* iecontrols::findcontrol(const field_t& field, const nametable_t& form_table) const
{
    const std::string wanted = sid_for_matching(parse_path(field.path_ext, &form_table)).fullname;
    if (wanted.empty())
        return nullptr;   // a field path that does not decode names nothing
    // The first control that fullnames_match accepts: an equal full name, or for a wanted name
    // ending with '.' an equal form-and-id part, whichever comes first.
    const match_index_t& index = match_index();
    std::size_t first = controls.size();
    const auto exact = index.by_fullname.find(wanted);
    if (exact != index.by_fullname.end())
        first = exact->second;
    if (wanted.back() == '.') {
        const auto prefix = index.by_form_and_id.find(wanted);
        if (prefix != index.by_form_and_id.end())
            first = std::min(first, prefix->second);
    }
    return first < controls.size() ? &controls[first] : nullptr;
}

bool iecontrols::hasform(const form_t& form) const
{
    if (form.fields.empty())
        return false;
    const nametable_t form_table = split_path(form.detection.names);
    bool found = false;
    for (const field_t& field : form.fields) {
        if (!field_fillable(field))
            continue;
        if (!findcontrol(field, form_table))
            return false;
        found = true;
    }
    return found;
}

HRESULT iecontrols::controlrect(const field_t& field, const nametable_t& form_table, RECT& rect) const
{
    const ffcontrol* control = findcontrol(field, form_table);
    if (!control)
        return E_FAIL;
    return control->screenrect(rect);
}
