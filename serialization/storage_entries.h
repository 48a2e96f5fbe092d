// The entries of a named storage: sections (a map from name to entry), values (a kind byte and a
// payload), arrays of sections and arrays of payloads. Each entry knows its type byte, its
// encoded size, and how to write itself to and read itself from a cursor.
//
// Encodings (after the entry's type byte; counts and lengths in the length code):
//   section         1, count, then per entry in name order: name bytes, 0, the entry
//   value           2, kind, length, payload
//   sections array  3, count, each element as a section
//   values array    4, kind, count, each element as length and bytes
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "serialization/memory_block.h"
#include "serialization/running_ptr.h"

namespace serialization::StorageNamed::InMemStorageSpace {

enum entry_type_t : uint8_t {
    entry_section = 1,
    entry_value = 2,
    entry_sections_array = 3,
    entry_values_array = 4,
};

// Value kinds as the message bodies use them; any other kind byte is carried unchanged.
enum value_kind_t : uint8_t {
    kind_none = 0,     // a new value
    kind_bytes = 1,    // an int32 (4 little-endian bytes) or raw bytes
    kind_string = 2,   // narrow text with its terminating 0 byte
    kind_wstring = 3,  // UTF-16LE text with its terminating 0 unit
};

class ISSectionEntry {
public:
    virtual ~ISSectionEntry() = default;
    virtual uint8_t type() const noexcept = 0;
    // The number of bytes write() produces.
    virtual uint32_t size() const noexcept = 0;
    // Bytes written; the cursor must have room for size() bytes.
    virtual uint32_t write(running_ptr& cursor) const noexcept = 0;
    // Bytes consumed; 0 when the type byte at the cursor is not this entry's.
    virtual uint32_t read(running_ptr& cursor) = 0;
};

using entry_ptr = boost::shared_ptr<ISSectionEntry>;

// Names are byte strings without a 0 byte, ordered by unsigned bytes, a prefix first.
class CSSection : public ISSectionEntry {
public:
    using map_t = std::map<std::string, entry_ptr>;

    uint8_t type() const noexcept override { return entry_section; }
    uint32_t size() const noexcept override;
    uint32_t write(running_ptr& cursor) const noexcept override;
    uint32_t read(running_ptr& cursor) override;

    map_t& entries() noexcept { return entries_; }
    const map_t& entries() const noexcept { return entries_; }

private:
    map_t entries_;
};

class CSValue : public ISSectionEntry {
public:
    uint8_t type() const noexcept override { return entry_value; }
    uint32_t size() const noexcept override;
    uint32_t write(running_ptr& cursor) const noexcept override;
    uint32_t read(running_ptr& cursor) override;

    uint8_t kind() const noexcept { return kind_; }
    void set_kind(uint8_t kind) noexcept { kind_ = kind; }
    CMemoryObjectEx& payload() noexcept { return payload_; }
    const CMemoryObjectEx& payload() const noexcept { return payload_; }

private:
    uint8_t kind_ = kind_none;
    CMemoryObjectEx payload_;
};

// The list side of the two arrays, with the position that iteration (first, next) uses.
template <class Element>
class CSEntriesArrayBase {
public:
    virtual ~CSEntriesArrayBase() = default;
    virtual uint8_t type() const noexcept = 0;
    virtual uint32_t size() const noexcept = 0;
    virtual uint32_t write(running_ptr& cursor) const noexcept = 0;
    virtual uint32_t read(running_ptr& cursor) = 0;

    std::vector<Element>& elements() noexcept { return elements_; }
    const std::vector<Element>& elements() const noexcept { return elements_; }
    // The first element, the position moved to the second; null when empty.
    Element* first() noexcept
    {
        position_ = 0;
        return next();
    }
    // The element at the position, the position moved on; null at the end.
    Element* next() noexcept { return position_ < elements_.size() ? &elements_[position_++] : nullptr; }
    void reset_position() noexcept { position_ = 0; }

protected:
    std::vector<Element> elements_;
    std::size_t position_ = 0;
};

class CSSectionsArray : public ISSectionEntry, public CSEntriesArrayBase<CSSection> {
public:
    uint8_t type() const noexcept override { return entry_sections_array; }
    uint32_t size() const noexcept override;
    uint32_t write(running_ptr& cursor) const noexcept override;
    uint32_t read(running_ptr& cursor) override;
};

class CSValuesArray : public ISSectionEntry, public CSEntriesArrayBase<CMemoryObjectEx> {
public:
    uint8_t type() const noexcept override { return entry_values_array; }
    uint32_t size() const noexcept override;
    uint32_t write(running_ptr& cursor) const noexcept override;
    uint32_t read(running_ptr& cursor) override;

    uint8_t kind() const noexcept { return kind_; }
    void set_kind(uint8_t kind) noexcept { kind_ = kind; }

private:
    uint8_t kind_ = kind_none;
};

// An empty entry of the type byte; null for a byte outside 1 to 4.
entry_ptr storage_factory(uint8_t type);

}  // namespace serialization::StorageNamed::InMemStorageSpace
