#include "include_extension/document_url.h"

#include "support/com/bstr.h"
#include "support/url.h"
#include "trace/trace.h"

std::wstring getURL(IHTMLDocument2* document) noexcept
{
    try {
        hvcom::bstr_owner url;
        const HRESULT hr = document ? document->get_URL(&url) : E_POINTER;
        if (FAILED(hr)) {
            trace_error("bad URL", hr);
            return std::wstring();
        }
        return url.str();
    } catch (...) {
        trace_error("getURL oo", 0);
        return std::wstring();
    }
}

void trace_document(const char* prefix, IHTMLDocument2* document) noexcept
{
    try {
        const std::wstring url = getURL(document);
        if (url.empty())
            trace_printf("%hs[%p].empty URL", prefix, static_cast<void*>(document));
        else
            trace_printf("%hs[%p].%ls", prefix, static_cast<void*>(document), url_for_trace(url).c_str());
    } catch (...) {
        trace_error("trace_document oo", 0);
    }
}
