#pragma once
// Failures that a test injects into one stand-in object, per call, and the count of the calls made.
//
// Every modelled method of an object asks its table first (check("get_type")); the table counts
// the call and answers S_OK, or the injected result, which the method then returns with its
// out-values cleared as the browser clears them (null pointers, null BSTRs, VT_EMPTY, 0). An
// injected success code other than S_OK (S_FALSE) is returned the same way: the call "succeeds"
// without doing its work. An interface name ("IHTMLInputElement", "IServiceProvider",
// "IAccessible" for the accessibility service) makes QueryInterface (QueryService) refuse it.
//
// The text form, used by the test-only attributes of pages (see page_model.h), is a list of
// tokens separated by blanks: name[=result][*count], for example
//     "get_type get_offsetWidth=0x80004005 accLocation=E_ACCESSDENIED*2 IServiceProvider"
// result: E_FAIL (the default), E_NOTIMPL, E_ACCESSDENIED, E_POINTER, E_INVALIDARG,
// E_OUTOFMEMORY, E_UNEXPECTED, E_NOINTERFACE, S_FALSE or a number (0x hexadecimal or decimal);
// count: only the next count calls fail, later ones work again (without it every call fails).
#include <windows.h>

#include <string>
#include <vector>

namespace ie_standin {

class fault_table {
public:
    // From now on `call` answers hr; with times >= 0 only the next `times` calls do.
    void fail(const std::wstring& call, HRESULT hr = E_FAIL, int times = -1);
    // QueryInterface (or the accessibility QueryService) refuses the named interface.
    void refuse(const std::wstring& interface_name) { fail(interface_name, E_NOINTERFACE); }
    // Drops every injected failure (the call counts stay).
    void clear() noexcept;
    // Adds the failures of a text as described above; false (and nothing added) when a token
    // cannot be read.
    bool parse(const std::wstring& text);

    // Counts the call; S_OK or the injected result.
    HRESULT check(const wchar_t* call) noexcept;
    // Whether QueryInterface must refuse this interface (only the interfaces the stand-in models
    // have names; see faults.cpp).
    bool refuses(REFIID iid) const noexcept;
    bool refuses(const wchar_t* interface_name) const noexcept;
    // How often the call was made (QueryInterface refusals are not counted).
    int calls(const std::wstring& call) const noexcept;

private:
    struct entry {
        std::wstring name;
        int calls = 0;
        bool failing = false;
        HRESULT result = S_OK;
        int remaining = -1;   // failing calls left; -1: no limit
    };
    entry* find(const wchar_t* name) noexcept;
    const entry* find(const wchar_t* name) const noexcept;
    entry& ensure(const std::wstring& name);

    std::vector<entry> entries_;
};

// The name fault tables use for an interface the stand-in models, or null.
const wchar_t* interface_name(REFIID iid) noexcept;

} // namespace ie_standin
