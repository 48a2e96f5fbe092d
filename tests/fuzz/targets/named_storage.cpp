// Named-storage blocks from outside: the bodies of the agent's notices. A block is loaded, its
// tree read through the typed readers, saved, loaded and saved again: a save writes exactly the
// size the tree gives, a saved block loads whole, and the second save repeats the first.
#include <cstring>
#include <string>
#include <vector>

#include "serialization/in_mem_storage.h"
#include "targets/fuzz_check.h"

namespace {

namespace ims = serialization::StorageNamed::InMemStorageSpace;

std::vector<uint8_t> bytes_of(const serialization::memoryblock& block)
{
    uint32_t size = 0;
    const uint8_t* data = block.data(&size);
    return data ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>();
}

std::vector<uint8_t> saved(const ims::CInMemStorage& storage)
{
    serialization::memoryblock block;
    const uint32_t written = ims::CInMemStorage::save(storage, block);
    FUZZ_CHECK(written == block.size());
    FUZZ_CHECK(written == storage.root().size() + ims::CInMemStorage::header_size);
    return bytes_of(block);
}

// Every value through every typed reader, every section array through the item iteration.
void read_all(ims::CInMemStorage& storage, ims::CSSection* section, int depth)
{
    FUZZ_CHECK(depth <= 64);
    ims::CSSection& here = section ? *section : storage.root();
    for (auto& [name, entry] : here.entries()) {
        FUZZ_CHECK(name.find('\0') == std::string::npos);
        int32_t number = 0x5A5A5A5A;
        std::string text;
        std::wstring wide;
        const bool is_value = entry->type() == ims::entry_value;
        FUZZ_CHECK(storage.read_int_value(section, name.c_str(), number) == is_value);
        FUZZ_CHECK(storage.read_string_value(section, name.c_str(), text) == is_value);
        FUZZ_CHECK(storage.read_wstring_value(section, name.c_str(), wide) == is_value);
        FUZZ_CHECK(text.find('\0') == std::string::npos && wide.find(L'\0') == std::wstring::npos);
        if (entry->type() == ims::entry_section)
            read_all(storage, static_cast<ims::CSSection*>(entry.get()), depth + 1);
        if (entry->type() == ims::entry_sections_array) {
            auto* array = static_cast<ims::CSSectionsArray*>(entry.get());
            for (ims::CSSection& element : array->elements())
                read_all(storage, &element, depth + 1);
        }
    }
    ims::CSSectionsArray* array = nullptr;
    ims::CSSection* item = nullptr;
    size_t items = 0;
    for (bool more = storage.first_profileitem(section, array, item); more;
         more = ims::CInMemStorage::next_profileitem(*array, item))
        ++items;
    if (array)
        FUZZ_CHECK(items == array->elements().size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ims::CMemoryObjectEx block;
    block.assign(data, static_cast<uint32_t>(size));  // exactly the input: reads past it are overruns

    ims::CInMemStorage first;
    const uint32_t consumed = ims::CInMemStorage::load(first, block);
    FUZZ_CHECK(consumed <= size);
    if (consumed == 0)
        FUZZ_CHECK(first.root().entries().empty());
    read_all(first, nullptr, 0);

    const std::vector<uint8_t> once = saved(first);
    ims::CMemoryObjectEx again_block;
    again_block.assign(once.data(), static_cast<uint32_t>(once.size()));
    ims::CInMemStorage again;
    FUZZ_CHECK(ims::CInMemStorage::load(again, again_block) == once.size());
    FUZZ_CHECK(saved(again) == once);
    return 0;
}
