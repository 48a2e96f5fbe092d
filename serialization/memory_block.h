// Byte blocks of the named storage: an owning block over an allocation policy, a view of
// caller memory that never frees it, and the payload block of values.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>

namespace serialization {

// Plain allocate and free; an allocation that fails gives null.
struct aloocator_cpp {
    static uint8_t* allocate(uint32_t length) noexcept
    {
        return static_cast<uint8_t*>(::operator new(length, std::nothrow));
    }
    static void free(uint8_t* data) noexcept { ::operator delete(data); }
};

// An owning byte block {data, size}. Copies are deep.
template <class Allocator>
class memoryblock_T {
public:
    memoryblock_T() noexcept = default;
    memoryblock_T(const memoryblock_T& other) { assign(other); }
    memoryblock_T(memoryblock_T&& other) noexcept : data_(other.data_), size_(other.size_)
    {
        other.data_ = nullptr;
        other.size_ = 0;
    }
    memoryblock_T& operator=(const memoryblock_T& other)
    {
        if (this != &other)
            assign(other);
        return *this;
    }
    memoryblock_T& operator=(memoryblock_T&& other) noexcept
    {
        if (this != &other) {
            release();
            data_ = other.data_;
            size_ = other.size_;
            other.data_ = nullptr;
            other.size_ = 0;
        }
        return *this;
    }
    virtual ~memoryblock_T() { free_data(); }

    // The data pointer (null for an empty block) and, when asked, the size.
    virtual uint8_t* data(uint32_t* size) noexcept
    {
        if (size)
            *size = size_;
        return data_;
    }
    virtual const uint8_t* data(uint32_t* size) const noexcept
    {
        if (size)
            *size = size_;
        return data_;
    }
    // Takes the other block's bytes as assign(bytes, length) does.
    virtual bool assign(const memoryblock_T& other) noexcept
    {
        uint32_t length = 0;
        const uint8_t* bytes = other.data(&length);
        return assign(bytes, length);
    }
    // Null or empty releases; the same length copies in place; any other length reallocates.
    // False when the allocation failed (the block is then empty).
    virtual bool assign(const void* bytes, uint32_t length) noexcept
    {
        if (!bytes || length == 0) {
            release();
            return true;
        }
        if (length == size_ && data_) {
            std::memmove(data_, bytes, length);
            return true;
        }
        uint8_t* target = allocate(length);
        if (!target)
            return false;
        std::memcpy(target, bytes, length);
        return true;
    }
    // Releases, then allocates exactly length bytes (contents undefined); null on failure.
    virtual uint8_t* allocate(uint32_t length) noexcept
    {
        release();
        if (length == 0)
            return nullptr;
        data_ = Allocator::allocate(length);
        size_ = data_ ? length : 0;
        return data_;
    }
    virtual void release() noexcept { free_data(); }

    uint32_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }

protected:
    uint8_t* data_ = nullptr;
    uint32_t size_ = 0;

private:
    void free_data() noexcept
    {
        if (data_)
            Allocator::free(data_);
        data_ = nullptr;
        size_ = 0;
    }
};

using memoryblock = memoryblock_T<aloocator_cpp>;

// A block that only views caller memory: handing an int32, a text with its terminator or a
// rectangle to set_value without a copy of its own. It never frees and never allocates.
class fake_memblock_t : public memoryblock {
public:
    fake_memblock_t(const void* bytes, uint32_t length) noexcept
    {
        data_ = static_cast<uint8_t*>(const_cast<void*>(bytes));
        size_ = bytes ? length : 0;
    }
    ~fake_memblock_t() override { forget(); }
    fake_memblock_t(const fake_memblock_t&) = delete;
    fake_memblock_t& operator=(const fake_memblock_t&) = delete;

    // The viewed memory is the caller's to change: a view takes no bytes.
    bool assign(const void*, uint32_t) noexcept override { return false; }
    uint8_t* allocate(uint32_t) noexcept override
    {
        forget();
        return nullptr;
    }
    void release() noexcept override { forget(); }

private:
    void forget() noexcept
    {
        data_ = nullptr;
        size_ = 0;
    }
};

}  // namespace serialization

namespace serialization::StorageNamed::InMemStorageSpace {

// The payload of a value and of each element of a values array.
class CMemoryObjectEx : public serialization::memoryblock {
public:
    using serialization::memoryblock::memoryblock;
};

}  // namespace serialization::StorageNamed::InMemStorageSpace
