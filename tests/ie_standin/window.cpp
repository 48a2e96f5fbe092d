#include "tests/ie_standin/window.h"

#include "tests/ie_standin/document.h"
#include "tests/ie_standin/event_object.h"

#include <cwctype>

namespace ie_standin {
namespace {

std::wstring lower(std::wstring text)
{
    for (auto& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

// The events of HTMLWindowEvents2 that attachEvent accepts on a window.
bool is_window_event(const std::wstring& name)
{
    static const wchar_t* const names[] = { L"onload", L"onunload", L"onbeforeunload", L"onfocus",
        L"onblur", L"onresize", L"onscroll", L"onerror", L"onhelp", L"onbeforeprint", L"onafterprint" };
    for (const wchar_t* n : names)
        if (name == n)
            return true;
    return false;
}

} // namespace

HRESULT window::internal_query_interface(REFIID riid, void** object) noexcept
{
    return hvcom::query_interface_map(riid, object,
        { hvcom::iface<IHTMLWindow2>(this), hvcom::iface_as<IHTMLWindow2>(IID_IDispatch, this),
          hvcom::iface_as<IHTMLWindow2>(IID_IHTMLFramesCollection2, this),
          hvcom::iface<IHTMLWindow3>(this) });
}

int window::fire(const std::wstring& type, IHTMLElement* source)
{
    const std::wstring name = L"on" + lower(type);
    std::vector<hvcom::com_ptr<IDispatch>> round;
    for (const auto& s : sinks_)
        if (s.first == name)
            round.push_back(s.second);

    auto event = event_object::create(type, source);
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
        ++called;
    }
    return called;
}

int window::sink_count(const std::wstring& type) const
{
    const std::wstring name = L"on" + lower(type);
    int count = 0;
    for (const auto& s : sinks_)
        if (s.first == name)
            ++count;
    return count;
}

HRESULT window::get_document(IHTMLDocument2** p)
{
    if (!p)
        return E_POINTER;
    *p = nullptr;
    if (!document_)
        return E_FAIL;
    return static_cast<IHTMLDocument2*>(document_)->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(p));
}

HRESULT window::attachEvent(BSTR event, IDispatch* pDisp, VARIANT_BOOL* pfResult)
{
    if (!pfResult)
        return E_POINTER;
    *pfResult = VARIANT_FALSE;
    if (!event || !pDisp)
        return E_INVALIDARG;
    std::wstring name = lower(event);
    if (!is_window_event(name))
        return S_OK;
    sinks_.emplace_back(name, hvcom::com_ptr<IDispatch>(pDisp));
    *pfResult = VARIANT_TRUE;
    return S_OK;
}

HRESULT window::detachEvent(BSTR event, IDispatch* pDisp)
{
    if (!event || !pDisp)
        return E_INVALIDARG;
    std::wstring name = lower(event);
    for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
        if (it->first == name && hvcom::same_object(it->second.get(), pDisp)) {
            sinks_.erase(it);
            break;
        }
    }
    return S_OK;
}

} // namespace ie_standin
