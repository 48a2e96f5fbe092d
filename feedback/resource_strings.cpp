#include "feedback/resource_strings.h"

#include "feedback/product_name.h"
#include "support/com/module.h"

#include <cstdint>
#include <cstring>

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

constexpr wchar_t placeholder_marker[] = L"<<%";   // the quick test for a possible placeholder
constexpr int loadstring_chars = 260;

// The user's user-interface language with its sublanguage made neutral.
LANGID primary_ui_language()
{
    return static_cast<LANGID>(GetUserDefaultUILanguage() & 0x3FF);
}

// One resource in the neutral language, then the user's primary language, then by the
// platform's search.
HRSRC find_in_language_order(HMODULE module, const wchar_t* type, const wchar_t* name)
{
    HRSRC found = FindResourceExW(module, type, name, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
    if (!found)
        found = FindResourceExW(module, type, name, primary_ui_language());
    if (!found)
        found = FindResourceW(module, name, type);
    return found;
}

} // namespace

HMODULE resource_module() noexcept
{
    return hvcom::g_module ? hvcom::g_module->GetResourceInstance() : nullptr;
}

HINSTANCE plugin_instance() noexcept
{
    // The module this code is linked into: the plug-in DLL (or a test program).
    return reinterpret_cast<HINSTANCE>(&__ImageBase);
}

bool string_in_block(const void* block, std::size_t bytes, unsigned index, std::wstring& text)
{
    if (!block)
        return false;
    const std::size_t units = bytes / sizeof(uint16_t);
    const auto* data = static_cast<const unsigned char*>(block);
    auto unit_at = [data](std::size_t position) {
        uint16_t value;
        std::memcpy(&value, data + position * sizeof(uint16_t), sizeof(value));
        return value;
    };
    std::size_t position = 0;
    for (unsigned skipped = 0; skipped < index; ++skipped) {
        if (position >= units)
            return false;
        position += 1 + unit_at(position);
    }
    if (position >= units)
        return false;
    const std::size_t length = unit_at(position);
    if (length == 0 || length > units - position - 1)
        return false;
    text.resize(length);
    std::memcpy(&text[0], data + (position + 1) * sizeof(uint16_t), length * sizeof(uint16_t));
    return true;
}

std::size_t find_string_resource(HMODULE module, UINT id, std::wstring& text)
{
    text.clear();
    // String ids are 16-bit: a larger one would name another string once the block number is cut.
    if (id > 0xFFFF)
        return 0;
    const wchar_t* block_name = MAKEINTRESOURCEW(id / 16 + 1);
    if (HRSRC found = find_in_language_order(module, reinterpret_cast<const wchar_t*>(RT_STRING), block_name)) {
        HGLOBAL loaded = LoadResource(module, found);
        const void* block = loaded ? LockResource(loaded) : nullptr;
        if (block && string_in_block(block, SizeofResource(module, found), id % 16, text))
            return text.size();
    }
    wchar_t buffer[loadstring_chars] = {};
    const int length = LoadStringW(module, id, buffer, loadstring_chars);
    if (length > 0)
        text.assign(buffer, static_cast<std::size_t>(length));
    return text.size();
}

std::wstring load_resource_string(UINT id)
{
    std::wstring text;
    find_string_resource(resource_module(), id, text);
    if (text.find(placeholder_marker) != std::wstring::npos)
        replace_product_name(text);
    return text;
}

HMENU load_menu_resource(HMODULE module) noexcept
{
    HRSRC found = find_in_language_order(module, reinterpret_cast<const wchar_t*>(RT_MENU),
                                         MAKEINTRESOURCEW(IDR_ICON_MENU));
    if (!found)
        return nullptr;
    HGLOBAL loaded = LoadResource(module, found);
    const void* menu_template = loaded ? LockResource(loaded) : nullptr;
    HMENU menu = menu_template ? LoadMenuIndirectW(menu_template) : nullptr;
    if (loaded)
        FreeResource(loaded);
    return menu;
}
