#include "manifest/control_groups.h"

#include "include_extension/control_kinds.h"
#include "support/url.h"
#include "trace/trace.h"


namespace {

int32_t edits_and_combos(const kindcounts_t& counts)
{
    return counts.edit + counts.combo;
}

// Addresses in trace lines are cut to this many characters.
const size_t traced_url_length = 75;

// printf's "%<width>s" and "%-<width>s".
std::string padded_left(const std::string& text, size_t width)
{
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

std::string padded_right(const std::string& text, size_t width)
{
    return text.size() < width ? text + std::string(width - text.size(), ' ') : text;
}

} // namespace

kindcounts_t kindcounts(const std::vector<ffcontrolinfo>& group)
{
    kindcounts_t counts;
    for (const ffcontrolinfo& c : group) {
        switch (c.kind) {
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

controlgroups_t group_controls(const std::vector<ffcontrolinfo>& controls)
{
    controlgroups_t groups;
    for (const ffcontrolinfo& c : controls)
        if (c.kind != controlkind_pane)
            groups[c.parent][c.form].push_back(c);
    return groups;
}

std::vector<const std::vector<ffcontrolinfo>*> select_groups(const controlgroups_t& groups)
{
    std::vector<const std::vector<ffcontrolinfo>*> with_password, with_two, with_one;
    for (const auto& frame : groups) {
        for (const auto& form : frame.second) {
            const kindcounts_t counts = kindcounts(form.second);
            if (counts.psw > 0)
                with_password.push_back(&form.second);
            if (edits_and_combos(counts) >= 2)
                with_two.push_back(&form.second);
            if (edits_and_combos(counts) >= 1)
                with_one.push_back(&form.second);
        }
    }
    if (!with_password.empty())
        return with_password;
    if (!with_two.empty())
        return with_two;
    return with_one;
}

bool islogonf(const controllist_t& list)
{
    TRACE_FUNCTION("islogonf");
    trace_controllist(list);
    return !select_groups(group_controls(list.controls)).empty();
}

void filtercontrols(const controllist_t& in, controllist_t& out)
{
    TRACE_FUNCTION("filtercontrols");
    trace_text("before filter:");
    trace_controllist(in);

    std::vector<ffcontrolinfo> candidates;
    candidates.reserve(in.controls.size());
    for (const ffcontrolinfo& c : in.controls)
        if (c.kind != controlkind_radio)
            candidates.push_back(c);
    const controlgroups_t groups = group_controls(candidates);

    std::vector<ffcontrolinfo> kept;
    std::string frame_without_button;
    for (const std::vector<ffcontrolinfo>* group : select_groups(groups)) {
        kept.insert(kept.end(), group->begin(), group->end());
        if (!group->empty() && kindcounts(*group).button == 0)
            frame_without_button = group->front().parent;
    }
    // A form without its button in a frame: the frame's controls outside forms may hold it.
    if (!frame_without_button.empty()) {
        const auto frame = groups.find(frame_without_button);
        const auto formless = frame->second.find(std::string());
        if (formless != frame->second.end())
            kept.insert(kept.end(), formless->second.begin(), formless->second.end());
    }

    const std::string text = in.extra_text;
    out.controls.swap(kept);
    out.extra_text = text;
    trace_text("after filter:");
    trace_controllist(out);
}

void trace_controllist(const controllist_t& list)
{
    if (!trace_is_on())
        return;
    std::map<std::string, int> numbers;
    std::vector<const std::string*> order;
    auto number_of = [&](const std::string& url) {
        if (url.empty())
            return 0;
        const auto found = numbers.emplace(url, static_cast<int>(order.size()) + 1);
        if (found.second)
            order.push_back(&found.first->first);
        return found.first->second;
    };
    for (const ffcontrolinfo& c : list.controls) {
        number_of(c.parent);
        number_of(c.top);
    }
    for (size_t i = 0; i < order.size(); ++i) {
        // Queries and fragments carry what forms sent: they stay out of traces.
        const std::string url = url_for_trace(*order[i]);
        const bool cut = url.size() > traced_url_length;
        trace_printf("'`I0E`'urls: %d='%hs%s'", static_cast<int>(i + 1), url.substr(0, traced_url_length).c_str(),
                     cut ? "..." : "");
    }
    for (const ffcontrolinfo& c : list.controls) {
        std::string line = "'`I0E`'top=" + std::to_string(number_of(c.top)) +
                           " parent=" + std::to_string(number_of(c.parent)) + " memid=" +
                           padded_left(std::to_string(c.memid), 2) + " form='" +
                           padded_left(c.form.empty() ? "unnamed unnamed" : c.form, 15) + "'" +
                           padded_right(controlkind_name(c.kind), 7);
        if (!c.displayname.empty())
            line += " disp='" + c.displayname + "'";
        // No control's value: what the user typed or chose and what the agent filled stay out of
        // traces, whatever the kind (a one-time code may sit in a text field).
        trace_text(line.c_str());
    }
}
