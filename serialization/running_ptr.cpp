#include "serialization/running_ptr.h"

#include <cstring>

namespace serialization {

bool running_ptr::take(void* target, uint32_t n) noexcept
{
    if (n > remaining())
        return false;
    if (n)
        std::memcpy(target, current_, n);
    current_ += n;
    return true;
}

bool running_ptr::put(const void* source, uint32_t n) noexcept
{
    if (n > remaining())
        return false;
    if (n)
        std::memcpy(current_, source, n);
    current_ += n;
    return true;
}

bool running_ptr::peek(uint8_t& value) const noexcept
{
    if (remaining() == 0)
        return false;
    value = *current_;
    return true;
}

bool running_ptr::enter() noexcept
{
    if (depth_ >= max_depth) {
        broken_ = true;
        return false;
    }
    ++depth_;
    return true;
}

bool running_ptr::spend_entry() noexcept
{
    if (entry_budget_ == 0) {
        broken_ = true;
        return false;
    }
    --entry_budget_;
    return true;
}

uint32_t count_code_size(uint32_t value) noexcept
{
    if (value <= 0x3F)
        return 1;
    if (value <= 0x3FFF)
        return 2;
    if (value <= 0x3FFFFFFF)
        return 4;
    return 8;
}

uint32_t write_count(running_ptr& cursor, uint32_t value) noexcept
{
    const uint32_t length = count_code_size(value);
    const uint64_t form = length == 1 ? 0 : length == 2 ? 1 : length == 4 ? 2 : 3;
    const uint64_t stored = (static_cast<uint64_t>(value) << 2) | form;
    uint8_t bytes[8];
    for (uint32_t i = 0; i < length; ++i)
        bytes[i] = static_cast<uint8_t>(stored >> (8 * i));
    return cursor.put(bytes, length) ? length : 0;
}

bool read_count(running_ptr& cursor, uint32_t& value) noexcept
{
    uint8_t first = 0;
    if (!cursor.peek(first))
        return false;
    static constexpr uint32_t lengths[4] = {1, 2, 4, 8};
    const uint32_t length = lengths[first & 3];
    uint8_t bytes[8];
    if (!cursor.take(bytes, length))
        return false;
    uint64_t stored = 0;
    for (uint32_t i = 0; i < length; ++i)
        stored |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    value = static_cast<uint32_t>(stored >> 2);
    return true;
}

}  // namespace serialization
