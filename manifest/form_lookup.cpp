#include "manifest/form_lookup.h"

#include <algorithm>

namespace {

// Sorted by key, then by position, so the first entry of a key is the first in list order.
template <class Items, class Key>
std::vector<std::pair<int32_t, size_t>> sorted_keys(const Items& items, Key key)
{
    std::vector<std::pair<int32_t, size_t>> keyed;
    keyed.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        keyed.emplace_back(key(items[i]), i);
    std::sort(keyed.begin(), keyed.end());
    return keyed;
}

const std::pair<int32_t, size_t>* first_with_key(const std::vector<std::pair<int32_t, size_t>>& keyed,
                                                 int32_t key)
{
    auto it = std::lower_bound(keyed.begin(), keyed.end(), std::make_pair(key, size_t(0)));
    return it != keyed.end() && it->first == key ? &*it : nullptr;
}

}  // namespace

size_t form_lookup_t::position_of(const form_t& form) const
{
    return static_cast<size_t>(&form - forms_.data());
}

void form_lookup_t::prepare_form_tables()
{
    if (ids_.size() == forms_.size())
        return;
    ids_.assign(forms_.size(), {});
    ids_built_.assign(forms_.size(), false);
    passwords_.assign(forms_.size(), -2);
}

form_t* form_lookup_t::find(int32_t name)
{
    if (name == -1)
        return nullptr;
    if (!names_built_) {
        names_ = sorted_keys(forms_, [](const form_t& f) { return f.fcontext.name; });
        names_built_ = true;
    }
    const auto* found = first_with_key(names_, name);
    return found ? &forms_[found->second] : nullptr;
}

field_t* form_lookup_t::field_by_id(form_t& form, int32_t fieldid)
{
    prepare_form_tables();
    const size_t at = position_of(form);
    if (!ids_built_[at]) {
        ids_[at] = sorted_keys(form.fields, [](const field_t& f) { return f.fieldid; });
        ids_built_[at] = true;
    }
    const auto* found = first_with_key(ids_[at], fieldid);
    return found ? &form.fields[found->second] : nullptr;
}

field_t* form_lookup_t::first_password(form_t& form)
{
    prepare_form_tables();
    const size_t at = position_of(form);
    if (passwords_[at] == -2) {
        passwords_[at] = -1;
        for (size_t i = 0; i < form.fields.size(); ++i)
            if (form.fields[i].password) {
                passwords_[at] = static_cast<int64_t>(i);
                break;
            }
    }
    return passwords_[at] < 0 ? nullptr : &form.fields[static_cast<size_t>(passwords_[at])];
}
