// The named storage: a tree of named sections, values and arrays under one root section,
// saved to and loaded from a compact byte block. The body of every block message to and from
// the agent.
//
//   CInMemStorage storage;
//   CSSection* header = storage.top_section("callheader", true);
//   storage.write_int_value(header, "requestID", id);
//   CMemoryObjectEx block;
//   CInMemStorage::save(storage, block);
//
// Block: magic 0xF34D49A2, magic 0x889F1ED9 (both little-endian), version byte 1, the root.
// Wherever an operation takes a section, null means the root.
#pragma once

#include <cstdint>
#include <string>

#include "serialization/storage_entries.h"

namespace serialization::StorageNamed::InMemStorageSpace {

class CInMemStorage {
public:
    static constexpr uint32_t magic_first = 0xF34D49A2u;
    static constexpr uint32_t magic_second = 0x889F1ED9u;
    static constexpr uint8_t version = 1;
    static constexpr uint32_t header_size = 9;

    CInMemStorage() = default;
    virtual ~CInMemStorage() = default;
    CInMemStorage(const CInMemStorage&) = delete;
    CInMemStorage& operator=(const CInMemStorage&) = delete;

    // True when an entry of that name was erased.
    virtual bool remove(const char* name, CSSection* section);

    CSSection& root() noexcept { return root_; }
    const CSSection& root() const noexcept { return root_; }

    // The entry under the name, or null.
    ISSectionEntry* find_entry(CSSection* section, const char* name);
    // Stores the entry under the name (replacing one of that name); the section shares it.
    void put_entry(CSSection* section, const char* name, const entry_ptr& entry);
    // The root's section of that name; created empty when missing and create is set. Null when
    // the name holds something else, or is missing and create is clear.
    CSSection* top_section(const char* name, bool create);

    // The value under the name takes a copy of the block's bytes and the kind; a missing name
    // gets a new value. Fails for a null name or block and when the name holds no value.
    bool set_value(CSSection* section, const char* name, const memoryblock* block, uint8_t kind);
    bool write_int_value(CSSection* section, const char* name, int32_t value);
    bool write_string_value(CSSection* section, const char* name, const std::string& text);
    bool write_wstring_value(CSSection* section, const char* name, const std::wstring& text);

    // Readers accept a value of any kind under the name; anything else counts as not found and
    // leaves the target unchanged.
    // Copies min(payload, 4) bytes over the start of the target: the rest keeps its contents.
    bool read_int_value(CSSection* section, const char* name, int32_t& target);
    // Up to the first 0 byte or the payload's end.
    bool read_string_value(CSSection* section, const char* name, std::string& target);
    // UTF-16LE units up to the first 0 unit or the payload's end.
    bool read_wstring_value(CSSection* section, const char* name, std::wstring& target);

    // The typed writers and readers by the type of the value.
    bool write_value(CSSection* section, const char* name, int32_t value) { return write_int_value(section, name, value); }
    bool write_value(CSSection* section, const char* name, const std::string& text)
    {
        return write_string_value(section, name, text);
    }
    bool write_value(CSSection* section, const char* name, const std::wstring& text)
    {
        return write_wstring_value(section, name, text);
    }
    bool read_value(CSSection* section, const char* name, int32_t& target) { return read_int_value(section, name, target); }
    bool read_value(CSSection* section, const char* name, std::string& target)
    {
        return read_string_value(section, name, target);
    }
    bool read_value(CSSection* section, const char* name, std::wstring& target)
    {
        return read_wstring_value(section, name, target);
    }

    // The sections array "profileitems".
    // Its first section, the position moved to the second; false when there is none.
    bool first_profileitem(CSSection* section, CSSectionsArray*& array, CSSection*& item);
    // The section at the position, moved on; false at the end.
    static bool next_profileitem(CSSectionsArray& array, CSSection*& item);
    // An emptied (or new) "profileitems" with one new section; fails when the name holds a
    // section or a values array.
    bool start_profileitems(CSSection* section, CSSectionsArray*& array, CSSection*& item);
    static CSSection* add_profileitem(CSSectionsArray& array);

    // Reads a whole block; the bytes consumed, 0 when the header is refused (the storage is
    // then untouched). Input that breaks off keeps the entries completed before it.
    static uint32_t load(CInMemStorage& storage, const memoryblock& block);
    // Writes the storage into the block, reallocated to exactly the encoded size; the bytes
    // written, 0 when the block cannot be allocated.
    static uint32_t save(const CInMemStorage& storage, memoryblock& block);

private:
    // The payload of the value under the name, whatever its kind; false for no value.
    bool value_payload(CSSection* section, const char* name, const uint8_t*& bytes, uint32_t& length);
    CSSection& section_or_root(CSSection* section) noexcept { return section ? *section : root_; }

    CSSection root_;
};

}  // namespace serialization::StorageNamed::InMemStorageSpace
