#include "agent/fillin_data.h"

#include "agent/message_keys.h"

namespace ffagent {
namespace {

// One key in the given direction; a key that is missing on reading leaves the field as it is.
template <class Value>
void field(ims::CInMemStorage& storage, ims::CSSection* section, const char* key, Value& value, serialize_t direction)
{
    if (direction == serialize_t::read)
        storage.read_value(section, key, value);
    else
        storage.write_value(section, key, value);
}

}  // namespace

void profileitem_t::serialize(ims::CInMemStorage& storage, ims::CSSection* item, serialize_t direction)
{
    field(storage, item, keys::value_op, value_op, direction);
    field(storage, item, keys::displayname_op, displayname_op, direction);
    field(storage, item, keys::displayname, displayname, direction);
    field(storage, item, keys::value, value, direction);
    field(storage, item, keys::dbname, dbname, direction);
    field(storage, item, keys::memid, memid, direction);
}

void datatofillin_t::serialize(ims::CInMemStorage& storage, ims::CSSection* section, serialize_t direction)
{
    field(storage, section, keys::operation, operation, direction);
    field(storage, section, keys::profileindex, profileindex, direction);
    field(storage, section, keys::profilename, profilename, direction);
    field(storage, section, keys::qlinkname, qlinkname, direction);
    field(storage, section, keys::submitprofile, submitprofile, direction);
    field(storage, section, keys::updatedate, updatedate, direction);
    field(storage, section, keys::formindex, formindex, direction);
    if (direction == serialize_t::read)
        read_profileitems(storage, section, profileitems);
    else
        write_profileitems(storage, section, profileitems);
}

void read_profileitems(ims::CInMemStorage& storage, ims::CSSection* section, std::vector<profileitem_t>& items)
{
    items.clear();
    ims::CSSectionsArray* array = nullptr;
    ims::CSSection* item_section = nullptr;
    if (!storage.first_profileitem(section, array, item_section))
        return;
    items.reserve(array->elements().size());
    do {
        profileitem_t item;
        item.serialize(storage, item_section, serialize_t::read);
        items.push_back(std::move(item));
    } while (ims::CInMemStorage::next_profileitem(*array, item_section));
}

void write_profileitems(ims::CInMemStorage& storage, ims::CSSection* section, std::vector<profileitem_t>& items)
{
    if (items.empty())
        return;
    ims::CSSectionsArray* array = nullptr;
    ims::CSSection* item_section = nullptr;
    if (!storage.start_profileitems(section, array, item_section))
        return;
    items.front().serialize(storage, item_section, serialize_t::write);
    for (size_t i = 1; i < items.size(); ++i)
        items[i].serialize(storage, ims::CInMemStorage::add_profileitem(*array), serialize_t::write);
}

}  // namespace ffagent
