#include "tests/ie_standin/event_sinks.h"

#include <cwctype>

namespace ie_standin {

std::wstring lower_text(std::wstring text)
{
    for (auto& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

void event_sinks::attach(const std::wstring& name, IDispatch* sink)
{
    sinks_.emplace_back(lower_text(name), hvcom::com_ptr<IDispatch>(sink));
}

bool event_sinks::detach(const std::wstring& name, IDispatch* sink)
{
    const std::wstring wanted = lower_text(name);
    for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
        if (it->first == wanted && hvcom::same_object(it->second.get(), sink)) {
            hvcom::com_ptr<IDispatch> released = std::move(it->second);
            sinks_.erase(it);
            return true;   // the reference goes with `released`, after the list is consistent
        }
    }
    return false;
}

int event_sinks::fire(const std::wstring& type, IHTMLElement* source, LONG key_code,
                      standin_ptr<event_object>* event_out)
{
    const std::wstring name = L"on" + lower_text(type);
    std::vector<hvcom::com_ptr<IDispatch>> round;
    for (const auto& s : sinks_)
        if (s.first == name)
            round.push_back(s.second);

    auto event = event_object::create(type, source, key_code);
    int called = 0;
    for (const auto& sink : round) {
        VARIANT argument;
        VariantInit(&argument);
        V_VT(&argument) = VT_DISPATCH;
        V_DISPATCH(&argument) = static_cast<IHTMLEventObj*>(event.get());
        DISPPARAMS params = { &argument, nullptr, 1, 0 };
        VARIANT result;
        VariantInit(&result);
        EXCEPINFO exception = {};
        UINT argument_error = 0xFFFFFFFF;
        sink->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                     &result, &exception, &argument_error);
        if (V_VT(&result) != VT_EMPTY || exception.scode != 0 || exception.bstrDescription
            || argument_error != 0xFFFFFFFF)
            ++outputs_written_;
        VariantClear(&result);
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrHelpFile);
        ++called;
    }
    if (event_out)
        *event_out = event;
    return called;
}

HRESULT event_sinks::attach_event(fault_table& faults, BSTR event, IDispatch* sink, VARIANT_BOOL* result,
                                  bool (*raises)(const std::wstring& name)) noexcept
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    if (HRESULT hr = faults.check(L"attachEvent"))
        return hr;
    if (!event || !sink)
        return E_INVALIDARG;
    try {
        const std::wstring name = lower_text(event);
        if (!raises(name))
            return S_OK;
        attach(name, sink);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    *result = VARIANT_TRUE;
    return S_OK;
}

HRESULT event_sinks::detach_event(fault_table& faults, BSTR event, IDispatch* sink) noexcept
{
    if (HRESULT hr = faults.check(L"detachEvent"))
        return hr;
    if (!event || !sink)
        return E_INVALIDARG;
    try {
        detach(event, sink);
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

int event_sinks::count(const std::wstring& type) const
{
    const std::wstring name = L"on" + lower_text(type);
    int n = 0;
    for (const auto& s : sinks_)
        if (s.first == name)
            ++n;
    return n;
}

} // namespace ie_standin
