#pragma once
// The fill-in data of a test: profile items by database name and value, and the submit flag.
#include "agent/fillin_data.h"

#include <string>
#include <utility>
#include <vector>

using fill_items_t = std::vector<std::pair<std::string, std::wstring>>;

inline ffagent::datatofillin_t fill_data(const fill_items_t& items, int32_t submit = 0)
{
    ffagent::datatofillin_t data;
    data.submitprofile = submit;
    for (const auto& i : items) {
        ffagent::profileitem_t item;
        item.dbname = i.first;
        item.value = i.second;
        data.profileitems.push_back(item);
    }
    return data;
}
