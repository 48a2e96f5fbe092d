// A cursor over a byte block, and the length code that every count and payload length uses.
#pragma once

#include <cstdint>

namespace serialization {

// {begin, current, size}: advancing by n happens only when (current - begin + n) <= size; a
// request that would pass the end leaves the cursor where it is.
//
// While a block is read, the cursor also carries what keeps hostile input harmless: the
// nesting depth, a budget of entries that may still be created (never more than the block has
// bytes) and whether the input broke off (the rest of the block is then not read).
class running_ptr {
public:
    static constexpr uint32_t max_depth = 32;

    running_ptr(uint8_t* begin, uint32_t size) noexcept
        : begin_(begin), current_(begin), size_(begin ? size : 0), entry_budget_(size_)
    {
    }

    uint8_t* begin() const noexcept { return begin_; }
    uint8_t* current() const noexcept { return current_; }
    uint32_t size() const noexcept { return size_; }
    uint32_t offset() const noexcept { return static_cast<uint32_t>(current_ - begin_); }
    uint32_t remaining() const noexcept { return size_ - offset(); }

    // False (cursor unchanged) when n bytes do not remain.
    bool advance(uint32_t n) noexcept
    {
        if (n > remaining())
            return false;
        current_ += n;
        return true;
    }
    // Copies n bytes out and advances; false (nothing copied) when they do not remain.
    bool take(void* target, uint32_t n) noexcept;
    // Copies n bytes in and advances; false (nothing written) when there is no room.
    bool put(const void* source, uint32_t n) noexcept;
    bool put_byte(uint8_t value) noexcept { return put(&value, 1); }
    // The byte at the cursor, without consuming it; false at the end.
    bool peek(uint8_t& value) const noexcept;

    // --- reading state ---
    bool broken() const noexcept { return broken_; }
    void set_broken() noexcept { broken_ = true; }
    // Enters one nesting level; false (and broken) below the deepest allowed level.
    bool enter() noexcept;
    void leave() noexcept { --depth_; }
    // Spends one created entry of the budget; false (and broken) when it is used up.
    bool spend_entry() noexcept;

private:
    uint8_t* begin_;
    uint8_t* current_;
    uint32_t size_;
    uint32_t depth_ = 0;
    uint32_t entry_budget_;
    bool broken_ = false;
};

// Length code: 0..0x3F in 1 byte (v*4), ..0x3FFF in 2 (v*4+1), ..0x3FFFFFFF in 4 (v*4+2),
// above in 8 (v*4+3 as a 64-bit number). The form is in the low two bits of the first byte.
uint32_t count_code_size(uint32_t value) noexcept;
// Bytes written (0 when the room is missing; nothing is written then).
uint32_t write_count(running_ptr& cursor, uint32_t value) noexcept;
// False (cursor unchanged, value untouched) when the code runs past the end.
bool read_count(running_ptr& cursor, uint32_t& value) noexcept;

}  // namespace serialization
