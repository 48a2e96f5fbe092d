#include "tests/ie_standin/window.h"

#include "tests/ie_standin/document.h"

namespace ie_standin {
namespace {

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
    if (object && faults_.refuses(riid)) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    return hvcom::query_interface_map(riid, object,
        { hvcom::iface<IHTMLWindow2>(this), hvcom::iface_as<IHTMLWindow2>(IID_IDispatch, this),
          hvcom::iface_as<IHTMLWindow2>(IID_IHTMLFramesCollection2, this),
          hvcom::iface<IHTMLWindow3>(this) });
}

HRESULT window::get_document(IHTMLDocument2** p)
{
    if (!p)
        return E_POINTER;
    *p = nullptr;
    if (HRESULT hr = faults_.check(L"get_document"))
        return hr;
    if (!document_)
        return E_FAIL;
    return static_cast<IHTMLDocument2*>(document_)->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(p));
}

HRESULT window::attachEvent(BSTR event, IDispatch* pDisp, VARIANT_BOOL* pfResult)
{
    return sinks_.attach_event(faults_, event, pDisp, pfResult, is_window_event);
}

HRESULT window::detachEvent(BSTR event, IDispatch* pDisp) { return sinks_.detach_event(faults_, event, pDisp); }

} // namespace ie_standin
