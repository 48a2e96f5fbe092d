#include "serialization/storage_entries.h"

#include <algorithm>
#include <cstring>

#include <boost/make_shared.hpp>

namespace serialization::StorageNamed::InMemStorageSpace {
namespace {

// The type byte at the cursor is `type`: consumes it. Otherwise nothing is consumed.
bool take_type(running_ptr& cursor, uint8_t type) noexcept
{
    uint8_t found = 0;
    return cursor.peek(found) && found == type && cursor.advance(1);
}

// A name runs to its 0 byte, which must lie inside the bytes that remain; both are consumed.
bool read_name(running_ptr& cursor, std::string& name)
{
    const void* end = std::memchr(cursor.current(), 0, cursor.remaining());
    if (!end)
        return false;
    const uint32_t length = static_cast<uint32_t>(static_cast<const uint8_t*>(end) - cursor.current());
    name.assign(reinterpret_cast<const char*>(cursor.current()), length);
    return cursor.advance(length + 1);
}

// A count, never more than the bytes that remain (every entry and element takes at least one).
// A count that claims more breaks the input off once the entries that fit are read (finish).
class bounded_count_t {
public:
    explicit bounded_count_t(running_ptr& cursor) noexcept : cursor_(cursor)
    {
        if (!read_count(cursor, claimed_))
            cursor.set_broken();
        else
            count_ = std::min(claimed_, cursor.remaining());
    }

    uint32_t count() const noexcept { return count_; }
    bool more(uint32_t done) const noexcept { return !cursor_.broken() && done < count_; }
    void finish() noexcept
    {
        if (claimed_ > count_)
            cursor_.set_broken();
    }

private:
    running_ptr& cursor_;
    uint32_t claimed_ = 0;
    uint32_t count_ = 0;
};

// A length and that many bytes into the block; broken when they run past the end.
bool read_payload(running_ptr& cursor, CMemoryObjectEx& block)
{
    uint32_t length = 0;
    if (!read_count(cursor, length) || length > cursor.remaining() || !block.assign(cursor.current(), length)) {
        cursor.set_broken();
        return false;
    }
    cursor.advance(length);
    return true;
}

uint32_t payload_size(const CMemoryObjectEx& block) noexcept
{
    return count_code_size(block.size()) + block.size();
}

void write_payload(running_ptr& cursor, const CMemoryObjectEx& block) noexcept
{
    write_count(cursor, block.size());
    cursor.put(block.data(nullptr), block.size());
}

uint32_t written_since(const running_ptr& cursor, uint32_t start) noexcept
{
    return cursor.offset() - start;
}

}  // namespace

// --- section ---

uint32_t CSSection::size() const noexcept
{
    uint32_t total = 1 + count_code_size(static_cast<uint32_t>(entries_.size()));
    for (const auto& [name, entry] : entries_)
        total += static_cast<uint32_t>(name.size()) + 1 + entry->size();
    return total;
}

uint32_t CSSection::write(running_ptr& cursor) const noexcept
{
    const uint32_t start = cursor.offset();
    cursor.put_byte(entry_section);
    write_count(cursor, static_cast<uint32_t>(entries_.size()));
    for (const auto& [name, entry] : entries_) {
        cursor.put(name.data(), static_cast<uint32_t>(name.size()));
        cursor.put_byte(0);
        entry->write(cursor);
    }
    return written_since(cursor, start);
}

uint32_t CSSection::read(running_ptr& cursor)
{
    entries_.clear();
    const uint32_t start = cursor.offset();
    uint8_t type = 0;
    if (!cursor.peek(type) || type != entry_section || !cursor.enter())
        return 0;
    cursor.advance(1);
    bounded_count_t count(cursor);
    std::string name;
    for (uint32_t i = 0; count.more(i); ++i) {
        if (!read_name(cursor, name) || !cursor.peek(type)) {
            cursor.set_broken();
            break;
        }
        // An unknown type byte ends this section; the cursor stays on it.
        entry_ptr entry = storage_factory(type);
        if (!entry || !cursor.spend_entry())
            break;
        entry->read(cursor);
        if (cursor.broken())
            break;  // the entry broke off: it is not kept
        entries_[name] = entry;
    }
    count.finish();
    cursor.leave();
    return written_since(cursor, start);
}

// --- value ---

uint32_t CSValue::size() const noexcept
{
    return 2 + payload_size(payload_);
}

uint32_t CSValue::write(running_ptr& cursor) const noexcept
{
    const uint32_t start = cursor.offset();
    cursor.put_byte(entry_value);
    cursor.put_byte(kind_);
    write_payload(cursor, payload_);
    return written_since(cursor, start);
}

uint32_t CSValue::read(running_ptr& cursor)
{
    const uint32_t start = cursor.offset();
    if (!take_type(cursor, entry_value))
        return 0;
    if (!cursor.take(&kind_, 1)) {
        cursor.set_broken();
        return written_since(cursor, start);
    }
    read_payload(cursor, payload_);
    return written_since(cursor, start);
}

// --- sections array ---

uint32_t CSSectionsArray::size() const noexcept
{
    uint32_t total = 1 + count_code_size(static_cast<uint32_t>(elements_.size()));
    for (const CSSection& section : elements_)
        total += section.size();
    return total;
}

uint32_t CSSectionsArray::write(running_ptr& cursor) const noexcept
{
    const uint32_t start = cursor.offset();
    cursor.put_byte(entry_sections_array);
    write_count(cursor, static_cast<uint32_t>(elements_.size()));
    for (const CSSection& section : elements_)
        section.write(cursor);
    return written_since(cursor, start);
}

uint32_t CSSectionsArray::read(running_ptr& cursor)
{
    elements_.clear();
    position_ = 0;
    const uint32_t start = cursor.offset();
    if (!take_type(cursor, entry_sections_array))
        return 0;
    bounded_count_t count(cursor);
    elements_.reserve(count.count());
    for (uint32_t i = 0; count.more(i); ++i) {
        if (cursor.remaining() == 0) {
            cursor.set_broken();  // the block ends before the element
            break;
        }
        if (!cursor.spend_entry())
            break;
        // An element is a section one level down, also when its type byte is not 1 (it stays
        // empty and consumes nothing, and is written back as a section): below the deepest
        // level none is made, or a saved storage could not be loaded again.
        if (!cursor.enter())
            break;
        cursor.leave();
        elements_.emplace_back();
        elements_.back().read(cursor);
        if (cursor.broken()) {
            elements_.pop_back();
            break;
        }
    }
    count.finish();
    position_ = 0;
    return written_since(cursor, start);
}

// --- values array ---

uint32_t CSValuesArray::size() const noexcept
{
    uint32_t total = 2 + count_code_size(static_cast<uint32_t>(elements_.size()));
    for (const CMemoryObjectEx& element : elements_)
        total += payload_size(element);
    return total;
}

uint32_t CSValuesArray::write(running_ptr& cursor) const noexcept
{
    const uint32_t start = cursor.offset();
    cursor.put_byte(entry_values_array);
    cursor.put_byte(kind_);
    write_count(cursor, static_cast<uint32_t>(elements_.size()));
    for (const CMemoryObjectEx& element : elements_)
        write_payload(cursor, element);
    return written_since(cursor, start);
}

uint32_t CSValuesArray::read(running_ptr& cursor)
{
    elements_.clear();
    position_ = 0;
    const uint32_t start = cursor.offset();
    if (!take_type(cursor, entry_values_array))
        return 0;
    if (!cursor.take(&kind_, 1)) {
        cursor.set_broken();
        return written_since(cursor, start);
    }
    bounded_count_t count(cursor);
    elements_.reserve(count.count());
    for (uint32_t i = 0; count.more(i); ++i) {
        CMemoryObjectEx element;
        if (!cursor.spend_entry() || !read_payload(cursor, element))
            break;
        elements_.push_back(std::move(element));
    }
    count.finish();
    position_ = 0;
    return written_since(cursor, start);
}

entry_ptr storage_factory(uint8_t type)
{
    switch (type) {
    case entry_section:
        return boost::make_shared<CSSection>();
    case entry_value:
        return boost::make_shared<CSValue>();
    case entry_sections_array:
        return boost::make_shared<CSSectionsArray>();
    case entry_values_array:
        return boost::make_shared<CSValuesArray>();
    default:
        return entry_ptr();
    }
}

}  // namespace serialization::StorageNamed::InMemStorageSpace
