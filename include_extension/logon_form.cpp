#include "include_extension/logon_form.h"

#include "trace/trace.h"

kindcounts_t kindcounts(const control_group_t& group)
{
    kindcounts_t counts;
    for (const ffcontrolinfo* control : group) {
        switch (control->kind) {
        case controlkind_edit: ++counts.edit; break;
        case controlkind_psw: ++counts.psw; break;
        case controlkind_button: ++counts.button; break;
        case controlkind_check: ++counts.check; break;
        case controlkind_radio: ++counts.radio; break;
        case controlkind_list: ++counts.list; break;
        case controlkind_combo: ++counts.combo; break;
        default: break;
        }
    }
    return counts;
}

control_groups_t group_controls(const controllist_t& list, bool with_radios)
{
    control_groups_t groups;
    for (const ffcontrolinfo& control : list.controls) {
        if (control.kind == controlkind_pane || (!with_radios && control.kind == controlkind_radio))
            continue;
        groups[control.parent][control.form].push_back(&control);
    }
    return groups;
}

std::vector<const control_group_t*> select_logon_groups(const control_groups_t& groups)
{
    std::vector<const control_group_t*> selected;
    auto select = [&](auto&& wanted) {
        for (const auto& document : groups)
            for (const auto& form : document.second)
                if (wanted(kindcounts(form.second)))
                    selected.push_back(&form.second);
        return !selected.empty();
    };
    select([](const kindcounts_t& c) { return c.psw >= 1; })
        || select([](const kindcounts_t& c) { return c.edit + c.combo >= 2; })
        || select([](const kindcounts_t& c) { return c.edit + c.combo >= 1; });
    return selected;
}

bool islogonf(const controllist_t& list)
{
    TRACE_FUNCTION("islogonf");
    return !select_logon_groups(group_controls(list, true)).empty();
}
