#include "serialization/in_mem_storage.h"

#include <algorithm>
#include <cstring>

#include <boost/make_shared.hpp>

namespace serialization::StorageNamed::InMemStorageSpace {
namespace {

const char profileitems_name[] = "profileitems";

template <class Entry>
Entry* entry_as(ISSectionEntry* entry, uint8_t type) noexcept
{
    return entry && entry->type() == type ? static_cast<Entry*>(entry) : nullptr;
}

void put_u32(uint8_t* target, uint32_t value) noexcept
{
    for (int i = 0; i < 4; ++i)
        target[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t get_u32(const uint8_t* source) noexcept
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(source[i]) << (8 * i);
    return value;
}

}  // namespace

bool CInMemStorage::remove(const char* name, CSSection* section)
{
    return name && section_or_root(section).entries().erase(name) > 0;
}

ISSectionEntry* CInMemStorage::find_entry(CSSection* section, const char* name)
{
    if (!name)
        return nullptr;
    CSSection::map_t& entries = section_or_root(section).entries();
    const auto found = entries.find(name);
    return found == entries.end() ? nullptr : found->second.get();
}

void CInMemStorage::put_entry(CSSection* section, const char* name, const entry_ptr& entry)
{
    if (name && entry)
        section_or_root(section).entries()[name] = entry;
}

CSSection* CInMemStorage::top_section(const char* name, bool create)
{
    if (!name)
        return nullptr;
    ISSectionEntry* entry = find_entry(nullptr, name);
    if (!entry && create) {
        const entry_ptr section = boost::make_shared<CSSection>();
        put_entry(nullptr, name, section);
        entry = section.get();
    }
    return entry_as<CSSection>(entry, entry_section);
}

bool CInMemStorage::set_value(CSSection* section, const char* name, const memoryblock* block, uint8_t kind)
{
    if (!name || !block)
        return false;
    ISSectionEntry* entry = find_entry(section, name);
    if (!entry) {
        const entry_ptr value = boost::make_shared<CSValue>();
        put_entry(section, name, value);
        entry = value.get();
    }
    CSValue* value = entry_as<CSValue>(entry, entry_value);
    if (!value)
        return false;
    uint32_t length = 0;
    const uint8_t* bytes = block->data(&length);
    if (!value->payload().assign(bytes, length))
        return false;
    value->set_kind(kind);
    return true;
}

bool CInMemStorage::write_int_value(CSSection* section, const char* name, int32_t value)
{
    uint8_t bytes[4];
    put_u32(bytes, static_cast<uint32_t>(value));
    const fake_memblock_t block(bytes, sizeof bytes);
    return set_value(section, name, &block, kind_bytes);
}

bool CInMemStorage::write_string_value(CSSection* section, const char* name, const std::string& text)
{
    const fake_memblock_t block(text.c_str(), static_cast<uint32_t>(text.size() + 1));
    return set_value(section, name, &block, kind_string);
}

bool CInMemStorage::write_wstring_value(CSSection* section, const char* name, const std::wstring& text)
{
    // wchar_t is one UTF-16LE unit on this platform.
    static_assert(sizeof(wchar_t) == 2, "UTF-16 wide text");
    const fake_memblock_t block(text.c_str(), static_cast<uint32_t>(2 * text.size() + 2));
    return set_value(section, name, &block, kind_wstring);
}

bool CInMemStorage::value_payload(CSSection* section, const char* name, const uint8_t*& bytes, uint32_t& length)
{
    const CSValue* value = entry_as<CSValue>(find_entry(section, name), entry_value);
    if (!value)
        return false;
    bytes = value->payload().data(&length);
    return true;
}

bool CInMemStorage::read_int_value(CSSection* section, const char* name, int32_t& target)
{
    const uint8_t* bytes = nullptr;
    uint32_t length = 0;
    if (!value_payload(section, name, bytes, length))
        return false;
    uint8_t merged[4];
    put_u32(merged, static_cast<uint32_t>(target));
    if (length)
        std::memcpy(merged, bytes, std::min<uint32_t>(length, 4));
    target = static_cast<int32_t>(get_u32(merged));
    return true;
}

bool CInMemStorage::read_string_value(CSSection* section, const char* name, std::string& target)
{
    const uint8_t* bytes = nullptr;
    uint32_t length = 0;
    if (!value_payload(section, name, bytes, length))
        return false;
    const void* end = length ? std::memchr(bytes, 0, length) : nullptr;
    const uint32_t text_length = end ? static_cast<uint32_t>(static_cast<const uint8_t*>(end) - bytes) : length;
    target.assign(reinterpret_cast<const char*>(bytes), text_length);
    return true;
}

bool CInMemStorage::read_wstring_value(CSSection* section, const char* name, std::wstring& target)
{
    const uint8_t* bytes = nullptr;
    uint32_t length = 0;
    if (!value_payload(section, name, bytes, length))
        return false;
    target.clear();
    for (uint32_t i = 0; i + 1 < length; i += 2) {
        const wchar_t unit = static_cast<wchar_t>(bytes[i] | (bytes[i + 1] << 8));
        if (unit == 0)
            break;
        target.push_back(unit);
    }
    return true;
}

bool CInMemStorage::first_profileitem(CSSection* section, CSSectionsArray*& array, CSSection*& item)
{
    array = entry_as<CSSectionsArray>(find_entry(section, profileitems_name), entry_sections_array);
    item = array ? array->first() : nullptr;
    if (!item)
        array = nullptr;
    return item != nullptr;
}

bool CInMemStorage::next_profileitem(CSSectionsArray& array, CSSection*& item)
{
    item = array.next();
    return item != nullptr;
}

bool CInMemStorage::start_profileitems(CSSection* section, CSSectionsArray*& array, CSSection*& item)
{
    array = nullptr;
    item = nullptr;
    ISSectionEntry* entry = find_entry(section, profileitems_name);
    if (!entry || entry->type() == entry_value) {
        const entry_ptr fresh = boost::make_shared<CSSectionsArray>();
        put_entry(section, profileitems_name, fresh);
        entry = fresh.get();
    }
    array = entry_as<CSSectionsArray>(entry, entry_sections_array);
    if (!array)
        return false;
    array->elements().clear();
    array->reset_position();
    item = add_profileitem(*array);
    return true;
}

CSSection* CInMemStorage::add_profileitem(CSSectionsArray& array)
{
    array.elements().emplace_back();
    return &array.elements().back();
}

uint32_t CInMemStorage::load(CInMemStorage& storage, const memoryblock& block)
{
    uint32_t size = 0;
    const uint8_t* bytes = block.data(&size);
    if (!bytes || size < header_size + 1 || get_u32(bytes) != magic_first || get_u32(bytes + 4) != magic_second ||
        bytes[8] > version)
        return 0;
    // Reading never writes through the cursor.
    running_ptr cursor(const_cast<uint8_t*>(bytes) + header_size, size - header_size);
    return storage.root_.read(cursor) + header_size;
}

uint32_t CInMemStorage::save(const CInMemStorage& storage, memoryblock& block)
{
    const uint32_t size = storage.root_.size() + header_size;
    uint8_t* bytes = block.allocate(size);
    if (!bytes)
        return 0;
    put_u32(bytes, magic_first);
    put_u32(bytes + 4, magic_second);
    bytes[8] = version;
    running_ptr cursor(bytes + header_size, size - header_size);
    return storage.root_.write(cursor) + header_size;
}

}  // namespace serialization::StorageNamed::InMemStorageSpace
