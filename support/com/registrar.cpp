#include "support/com/registrar.h"

#include <cwctype>
#include <memory>
#include <new>

#include "support/win_handles.h"

namespace hvcom {

namespace {

// ---- script model ----

struct script_value {
    wchar_t type = 0;           // 's' text, 'd' DWORD
    std::wstring text;
    DWORD number = 0;
};

struct script_named_value {
    std::wstring name;
    script_value value;
};

enum class key_rule { plain, keep, force };

struct script_key {
    std::wstring name;
    key_rule rule = key_rule::plain;
    bool has_default = false;
    script_value default_value;
    std::vector<script_named_value> values;
    std::vector<script_key> subkeys;
};

struct script_root {
    HKEY hive = nullptr;
    std::vector<script_key> keys;
};

// ---- tokens ----

struct token {
    enum kind_t { word, quoted, open, close, equals, end } kind = end;
    std::wstring text;
};

class tokenizer {
public:
    explicit tokenizer(const std::wstring& text) : text_(text) {}

    bool next(token& t)
    {
        skip_space();
        t.text.clear();
        if (pos_ >= text_.size()) {
            t.kind = token::end;
            return true;
        }
        if (text_[pos_] == L'\'') {
            t.kind = token::quoted;
            ++pos_;
            for (;;) {
                if (pos_ >= text_.size())
                    return false;                       // unterminated quote
                wchar_t q = text_[pos_++];
                if (q == L'\'') {
                    if (pos_ < text_.size() && text_[pos_] == L'\'') {
                        t.text += L'\'';
                        ++pos_;
                        continue;
                    }
                    return true;
                }
                t.text += q;
            }
        }
        // Tokens are separated by blanks, so a bare {GUID} is one word.
        while (pos_ < text_.size() && !std::iswspace(text_[pos_]))
            t.text += text_[pos_++];
        if (t.text == L"{")
            t.kind = token::open;
        else if (t.text == L"}")
            t.kind = token::close;
        else if (t.text == L"=")
            t.kind = token::equals;
        else
            t.kind = token::word;
        return true;
    }

private:
    void skip_space()
    {
        while (pos_ < text_.size() && std::iswspace(text_[pos_]))
            ++pos_;
    }

    const std::wstring& text_;
    std::size_t pos_ = 0;
};

bool equals_nocase(const std::wstring& a, const wchar_t* b)
{
    return CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(), static_cast<int>(a.size()), b, -1)
        == CSTR_EQUAL;
}

HKEY hive_of(const std::wstring& name)
{
    static const struct {
        const wchar_t* short_name;
        const wchar_t* long_name;
        HKEY hive;
    } hives[] = {
        { L"HKCR", L"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT },
        { L"HKCU", L"HKEY_CURRENT_USER", HKEY_CURRENT_USER },
        { L"HKLM", L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE },
        { L"HKU", L"HKEY_USERS", HKEY_USERS },
    };
    for (const auto& h : hives) {
        if (equals_nocase(name, h.short_name) || equals_nocase(name, h.long_name))
            return h.hive;
    }
    return nullptr;
}

// ---- parser ----

class parser {
public:
    parser(const std::wstring& text, const std::vector<std::pair<std::wstring, std::wstring>>& replacements)
        : tokens_(text), replacements_(replacements)
    {
    }

    HRESULT parse(std::vector<script_root>& roots)
    {
        HRESULT hr = advance();
        while (SUCCEEDED(hr) && current_.kind != token::end) {
            if (current_.kind != token::word)
                return REGISTRAR_E_SYNTAX;
            script_root root;
            root.hive = hive_of(current_.text);
            if (!root.hive)
                return REGISTRAR_E_SYNTAX;
            hr = advance();
            if (SUCCEEDED(hr) && current_.kind != token::open)
                return REGISTRAR_E_SYNTAX;
            if (SUCCEEDED(hr))
                hr = advance();
            while (SUCCEEDED(hr) && current_.kind != token::close) {
                if (current_.kind == token::end)
                    return REGISTRAR_E_SYNTAX;
                script_key key;
                hr = parse_key(key);
                if (SUCCEEDED(hr))
                    root.keys.push_back(std::move(key));
            }
            if (SUCCEEDED(hr))
                hr = advance();                         // past the root's '}'
            if (SUCCEEDED(hr))
                roots.push_back(std::move(root));
        }
        return hr;
    }

private:
    HRESULT advance()
    {
        if (!tokens_.next(current_))
            return REGISTRAR_E_SYNTAX;
        if (current_.kind == token::word || current_.kind == token::quoted)
            return replace(current_.text);
        return S_OK;
    }

    HRESULT replace(std::wstring& text) const
    {
        std::wstring result;
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t start = text.find(L'%', pos);
            if (start == std::wstring::npos) {
                result.append(text, pos, std::wstring::npos);
                break;
            }
            result.append(text, pos, start - pos);
            std::size_t stop = text.find(L'%', start + 1);
            if (stop == std::wstring::npos)
                return REGISTRAR_E_SYNTAX;
            std::wstring key = text.substr(start + 1, stop - start - 1);
            if (key.empty()) {
                result += L'%';
            } else {
                const std::wstring* item = find(key);
                if (!item)
                    return REGISTRAR_E_NO_REPLACEMENT;
                result += *item;
            }
            pos = stop + 1;
        }
        text = std::move(result);
        return S_OK;
    }

    const std::wstring* find(const std::wstring& key) const
    {
        for (const auto& r : replacements_) {
            if (equals_nocase(key, r.first.c_str()))
                return &r.second;
        }
        return nullptr;
    }

    bool is_name() const { return current_.kind == token::word || current_.kind == token::quoted; }

    // The current token is the first of the value ("s" or "d"); leaves the token after it.
    HRESULT parse_value(script_value& value)
    {
        if (current_.kind != token::word || current_.text.size() != 1)
            return REGISTRAR_E_SYNTAX;
        wchar_t type = static_cast<wchar_t>(std::towlower(current_.text[0]));
        if (type != L's' && type != L'd')
            return REGISTRAR_E_SYNTAX;
        HRESULT hr = advance();
        if (FAILED(hr))
            return hr;
        if (!is_name())
            return REGISTRAR_E_SYNTAX;
        value.type = type;
        value.text = current_.text;
        if (type == L'd' && !parse_number(value.text, value.number))
            return REGISTRAR_E_SYNTAX;
        return advance();
    }

    static bool parse_number(const std::wstring& text, DWORD& number)
    {
        if (text.empty())
            return false;
        unsigned long long n = 0;
        std::size_t i = 0;
        unsigned base = 10;
        if (text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) {
            base = 16;
            i = 2;
        }
        for (; i < text.size(); ++i) {
            wchar_t c = text[i];
            unsigned digit;
            if (c >= L'0' && c <= L'9')
                digit = c - L'0';
            else if (base == 16 && c >= L'a' && c <= L'f')
                digit = c - L'a' + 10;
            else if (base == 16 && c >= L'A' && c <= L'F')
                digit = c - L'A' + 10;
            else
                return false;
            n = n * base + digit;
            if (n > 0xFFFFFFFFull)
                return false;
        }
        number = static_cast<DWORD>(n);
        return true;
    }

    // The current token starts a key; leaves the token after it.
    HRESULT parse_key(script_key& key)
    {
        if (current_.kind == token::word && equals_nocase(current_.text, L"NoRemove")) {
            key.rule = key_rule::keep;
            HRESULT hr = advance();
            if (FAILED(hr))
                return hr;
        } else if (current_.kind == token::word && equals_nocase(current_.text, L"ForceRemove")) {
            key.rule = key_rule::force;
            HRESULT hr = advance();
            if (FAILED(hr))
                return hr;
        }
        if (!is_name() || current_.text.empty())
            return REGISTRAR_E_SYNTAX;
        key.name = current_.text;
        HRESULT hr = advance();
        if (FAILED(hr))
            return hr;
        if (current_.kind == token::equals) {
            hr = advance();
            if (SUCCEEDED(hr))
                hr = parse_value(key.default_value);
            if (FAILED(hr))
                return hr;
            key.has_default = true;
        }
        if (current_.kind != token::open)
            return S_OK;
        hr = advance();
        while (SUCCEEDED(hr) && current_.kind != token::close) {
            if (current_.kind == token::end)
                return REGISTRAR_E_SYNTAX;
            if (current_.kind == token::word && equals_nocase(current_.text, L"val")) {
                script_named_value named;
                hr = advance();
                if (SUCCEEDED(hr) && !is_name())
                    return REGISTRAR_E_SYNTAX;
                if (SUCCEEDED(hr)) {
                    named.name = current_.text;
                    hr = advance();
                }
                if (SUCCEEDED(hr) && current_.kind != token::equals)
                    return REGISTRAR_E_SYNTAX;
                if (SUCCEEDED(hr))
                    hr = advance();
                if (SUCCEEDED(hr))
                    hr = parse_value(named.value);
                if (SUCCEEDED(hr))
                    key.values.push_back(std::move(named));
            } else {
                script_key subkey;
                hr = parse_key(subkey);
                if (SUCCEEDED(hr))
                    key.subkeys.push_back(std::move(subkey));
            }
        }
        if (SUCCEEDED(hr))
            hr = advance();                             // past '}'
        return hr;
    }

    tokenizer tokens_;
    const std::vector<std::pair<std::wstring, std::wstring>>& replacements_;
    token current_;
};

// ---- registry work ----

HRESULT from_status(LONG status)
{
    return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(status);
}

// Deletes a key with everything below it; a missing key is no failure.
LONG delete_tree(HKEY parent, const std::wstring& name)
{
    win::unique_hkey key;
    LONG status = RegOpenKeyExW(parent, name.c_str(), 0, KEY_READ | KEY_WRITE, key.put());
    if (status == ERROR_FILE_NOT_FOUND)
        return ERROR_SUCCESS;
    if (status != ERROR_SUCCESS)
        return status;
    for (;;) {
        wchar_t child[256];
        DWORD length = 256;
        status = RegEnumKeyExW(key.get(), 0, child, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS)
            return status;
        status = delete_tree(key.get(), child);
        if (status != ERROR_SUCCESS)
            return status;
    }
    status = RegDeleteKeyW(parent, name.c_str());
    return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

LONG set_value(HKEY key, const wchar_t* name, const script_value& value)
{
    if (value.type == L'd')
        return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value.number), sizeof(DWORD));
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.text.c_str()),
                          static_cast<DWORD>((value.text.size() + 1) * sizeof(wchar_t)));
}

HRESULT register_key(HKEY parent, const script_key& k)
{
    if (k.rule == key_rule::force) {
        HRESULT hr = from_status(delete_tree(parent, k.name));
        if (FAILED(hr))
            return hr;
    }
    win::unique_hkey key;
    HRESULT hr = from_status(RegCreateKeyExW(parent, k.name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                             KEY_READ | KEY_WRITE, nullptr, key.put(), nullptr));
    if (FAILED(hr))
        return hr;
    if (k.has_default) {
        hr = from_status(set_value(key.get(), nullptr, k.default_value));
        if (FAILED(hr))
            return hr;
    }
    for (const script_named_value& v : k.values) {
        hr = from_status(set_value(key.get(), v.name.c_str(), v.value));
        if (FAILED(hr))
            return hr;
    }
    for (const script_key& sub : k.subkeys) {
        hr = register_key(key.get(), sub);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT unregister_key(HKEY parent, const script_key& k)
{
    if (k.rule == key_rule::force)
        return from_status(delete_tree(parent, k.name));
    {
        win::unique_hkey key;
        LONG status = RegOpenKeyExW(parent, k.name.c_str(), 0, KEY_READ | KEY_WRITE, key.put());
        if (status == ERROR_FILE_NOT_FOUND)
            return S_OK;
        if (status != ERROR_SUCCESS)
            return from_status(status);
        for (const script_named_value& v : k.values) {
            status = RegDeleteValueW(key.get(), v.name.c_str());
            if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
                return from_status(status);
        }
        for (const script_key& sub : k.subkeys) {
            HRESULT hr = unregister_key(key.get(), sub);
            if (FAILED(hr))
                return hr;
        }
        if (k.rule == key_rule::keep)
            return S_OK;
        // A subkey that the script does not name belongs to someone else: keep the key for it.
        DWORD subkeys = 0;
        status = RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, nullptr);
        if (status != ERROR_SUCCESS)
            return from_status(status);
        if (subkeys != 0)
            return S_OK;
    }
    LONG status = RegDeleteKeyW(parent, k.name.c_str());
    return status == ERROR_FILE_NOT_FOUND ? S_OK : from_status(status);
}

// Script resources are UTF-8 text, or UTF-16 with a byte-order mark.
HRESULT decode_script(const BYTE* data, DWORD size, std::wstring& text)
{
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
        text.assign(reinterpret_cast<const wchar_t*>(data + 2), (size - 2) / sizeof(wchar_t));
        return S_OK;
    }
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
        data += 3;
        size -= 3;
    }
    text.clear();
    if (size == 0)
        return S_OK;
    int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(data),
                                     static_cast<int>(size), nullptr, 0);
    if (length <= 0)
        return REGISTRAR_E_SYNTAX;
    text.resize(length);
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(data), static_cast<int>(size),
                        &text[0], length);
    // A terminating zero that a resource compiler may add ends the text.
    std::size_t zero = text.find(L'\0');
    if (zero != std::wstring::npos)
        text.resize(zero);
    return S_OK;
}

} // namespace

HRESULT registrar::AddReplacement(const wchar_t* key, const wchar_t* item) noexcept
{
    if (!key || !*key || !item)
        return E_INVALIDARG;
    try {
        for (auto& r : replacements_) {
            if (equals_nocase(r.first, key)) {
                r.second = item;
                return S_OK;
            }
        }
        replacements_.emplace_back(key, item);
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT registrar::ClearReplacements() noexcept
{
    replacements_.clear();
    return S_OK;
}

HRESULT registrar::StringRegister(const wchar_t* script, bool do_register) noexcept
{
    if (!script)
        return E_INVALIDARG;
    try {
        std::wstring text(script);
        std::vector<script_root> roots;
        // The whole script is read before anything is written.
        HRESULT hr = parser(text, replacements_).parse(roots);
        if (FAILED(hr))
            return hr;
        for (const script_root& root : roots) {
            for (const script_key& key : root.keys) {
                hr = do_register ? register_key(root.hive, key) : unregister_key(root.hive, key);
                if (FAILED(hr))
                    return hr;
            }
        }
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT registrar::ResourceRegister(HMODULE module, UINT id, const wchar_t* type, bool do_register) noexcept
{
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(id), type);
    if (!resource)
        return HRESULT_FROM_WIN32(GetLastError() ? GetLastError() : ERROR_RESOURCE_NAME_NOT_FOUND);
    HGLOBAL loaded = LoadResource(module, resource);
    const BYTE* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    DWORD size = SizeofResource(module, resource);
    if (!data)
        return HRESULT_FROM_WIN32(GetLastError() ? GetLastError() : ERROR_RESOURCE_DATA_NOT_FOUND);
    try {
        std::wstring text;
        HRESULT hr = decode_script(data, size, text);
        if (FAILED(hr))
            return hr;
        return StringRegister(text.c_str(), do_register);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

} // namespace hvcom
