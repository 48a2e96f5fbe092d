#include "tests/ie_standin/faults.h"

#include <exdisp.h>
#include <mshtml.h>
#include <oleacc.h>
#include <servprov.h>

#include <cwchar>
#include <cwctype>

namespace ie_standin {
namespace {

struct named_iid {
    const IID* iid;
    const wchar_t* name;
};

const named_iid k_interfaces[] = {
    { &IID_IDispatch, L"IDispatch" },
    { &IID_IServiceProvider, L"IServiceProvider" },
    { &IID_IAccessible, L"IAccessible" },
    { &IID_IOleContainer, L"IOleContainer" },
    { &IID_IOleWindow, L"IOleWindow" },
    { &IID_IWebBrowser2, L"IWebBrowser2" },
    { &IID_IHTMLDocument2, L"IHTMLDocument2" },
    { &IID_IHTMLDocument3, L"IHTMLDocument3" },
    { &IID_IHTMLElement, L"IHTMLElement" },
    { &IID_IHTMLElement2, L"IHTMLElement2" },
    { &IID_IHTMLDOMNode, L"IHTMLDOMNode" },
    { &IID_IHTMLDOMTextNode, L"IHTMLDOMTextNode" },
    { &IID_IHTMLInputElement, L"IHTMLInputElement" },
    { &IID_IHTMLSelectElement, L"IHTMLSelectElement" },
    { &IID_IHTMLOptionElement, L"IHTMLOptionElement" },
    { &IID_IHTMLFormElement, L"IHTMLFormElement" },
    { &IID_IHTMLLabelElement, L"IHTMLLabelElement" },
    { &IID_IHTMLControlElement, L"IHTMLControlElement" },
    { &IID_IHTMLWindow2, L"IHTMLWindow2" },
    { &IID_IHTMLWindow3, L"IHTMLWindow3" },
};

struct named_result {
    const wchar_t* name;
    HRESULT hr;
};

const named_result k_results[] = {
    { L"E_FAIL", E_FAIL }, { L"E_NOTIMPL", E_NOTIMPL }, { L"E_ACCESSDENIED", E_ACCESSDENIED },
    { L"E_POINTER", E_POINTER }, { L"E_INVALIDARG", E_INVALIDARG }, { L"E_OUTOFMEMORY", E_OUTOFMEMORY },
    { L"E_UNEXPECTED", E_UNEXPECTED }, { L"E_NOINTERFACE", E_NOINTERFACE }, { L"S_FALSE", S_FALSE },
};

bool read_number(const std::wstring& text, unsigned long& value)
{
    if (text.empty())
        return false;
    wchar_t* end = nullptr;
    const bool hex = text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X');
    value = std::wcstoul(text.c_str(), &end, hex ? 16 : 10);
    return end && *end == 0;
}

bool read_result(const std::wstring& text, HRESULT& hr)
{
    for (const auto& r : k_results) {
        if (text == r.name) {
            hr = r.hr;
            return true;
        }
    }
    unsigned long value = 0;
    if (!read_number(text, value))
        return false;
    hr = static_cast<HRESULT>(value);
    return true;
}

} // namespace

const wchar_t* interface_name(REFIID iid) noexcept
{
    for (const auto& i : k_interfaces)
        if (IsEqualIID(iid, *i.iid))
            return i.name;
    return nullptr;
}

fault_table::entry* fault_table::find(const wchar_t* name) noexcept
{
    for (auto& e : entries_)
        if (e.name == name)
            return &e;
    return nullptr;
}

const fault_table::entry* fault_table::find(const wchar_t* name) const noexcept
{
    for (const auto& e : entries_)
        if (e.name == name)
            return &e;
    return nullptr;
}

fault_table::entry& fault_table::ensure(const std::wstring& name)
{
    if (entry* e = find(name.c_str()))
        return *e;
    entries_.emplace_back();
    entries_.back().name = name;
    return entries_.back();
}

void fault_table::fail(const std::wstring& call, HRESULT hr, int times)
{
    entry& e = ensure(call);
    e.failing = times != 0;
    e.result = hr;
    e.remaining = times;
}

void fault_table::clear() noexcept
{
    for (auto& e : entries_)
        e.failing = false;
}

bool fault_table::parse(const std::wstring& text)
{
    struct parsed {
        std::wstring name;
        HRESULT hr;
        int times;
    };
    std::vector<parsed> tokens;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && std::iswspace(text[at]))
            ++at;
        std::size_t end = at;
        while (end < text.size() && !std::iswspace(text[end]))
            ++end;
        if (end == at)
            break;
        std::wstring token = text.substr(at, end - at);
        at = end;

        parsed p{ std::wstring(), E_FAIL, -1 };
        const std::size_t star = token.find(L'*');
        if (star != std::wstring::npos) {
            unsigned long times = 0;
            if (!read_number(token.substr(star + 1), times) || times > 1000000)
                return false;
            p.times = static_cast<int>(times);
            token.erase(star);
        }
        const std::size_t equals = token.find(L'=');
        if (equals != std::wstring::npos) {
            if (!read_result(token.substr(equals + 1), p.hr))
                return false;
            token.erase(equals);
        }
        if (token.empty())
            return false;
        p.name = token;
        tokens.push_back(std::move(p));
    }
    for (const auto& p : tokens)
        fail(p.name, p.name[0] == L'I' && p.hr == E_FAIL ? E_NOINTERFACE : p.hr, p.times);
    return true;
}

HRESULT fault_table::check(const wchar_t* call) noexcept
{
    try {
        entry* e = find(call);
        if (!e)
            e = &ensure(call);
        ++e->calls;
        if (!e->failing)
            return S_OK;
        if (e->remaining > 0 && --e->remaining == 0)
            e->failing = false;
        return e->result;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

bool fault_table::refuses(const wchar_t* name) const noexcept
{
    const entry* e = name ? find(name) : nullptr;
    return e && e->failing;
}

bool fault_table::refuses(REFIID iid) const noexcept { return refuses(interface_name(iid)); }

int fault_table::calls(const std::wstring& call) const noexcept
{
    const entry* e = find(call.c_str());
    return e ? e->calls : 0;
}

} // namespace ie_standin
