// The fill-in data the agent sends with its "senddata" notice: the values for a recognised
// form, each matched to a manifest field by its database name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "serialization/in_mem_storage.h"

namespace ffagent {

namespace ims = serialization::StorageNamed::InMemStorageSpace;

enum class serialize_t { read, write };

struct profileitem_t {
    int32_t value_op = 0;
    int32_t displayname_op = 0;
    std::wstring displayname;
    std::wstring value;
    std::string dbname;
    int32_t memid = -1;

    // The six keys of one item's section, in either direction.
    void serialize(ims::CInMemStorage& storage, ims::CSSection* item, serialize_t direction);
};

struct datatofillin_t {
    int32_t operation = 0;
    int32_t profileindex = 0;
    std::wstring profilename;
    std::wstring qlinkname;
    int32_t submitprofile = 0;
    std::string updatedate;
    int32_t formindex = 0;
    std::vector<profileitem_t> profileitems;

    // The keys of the "datatofillin" section, in either direction.
    void serialize(ims::CInMemStorage& storage, ims::CSSection* section, serialize_t direction);
};

// Every item starts from the defaults: a key one item lacks never carries another's value.
void read_profileitems(ims::CInMemStorage& storage, ims::CSSection* section, std::vector<profileitem_t>& items);
// Nothing for an empty list; otherwise the "profileitems" array, one section per item.
void write_profileitems(ims::CInMemStorage& storage, ims::CSSection* section, std::vector<profileitem_t>& items);

}  // namespace ffagent
