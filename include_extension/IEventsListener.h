#pragma once
// The plug-in's own interface on the browser helper object: the browser it works with and the
// attachment of its page-event handlers.
#include <windows.h>
#include <unknwn.h>

// {A41D6E09-3C7B-4B25-8F3A-91E2C05D7B64}
inline constexpr IID IID_IEventsListener = {
    0xA41D6E09, 0x3C7B, 0x4B25, { 0x8F, 0x3A, 0x91, 0xE2, 0xC0, 0x5D, 0x7B, 0x64 } };

struct IEventsListener : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetWebBrowser(IUnknown* web_browser) = 0;
    virtual HRESULT STDMETHODCALLTYPE AttachHTMLEvents() = 0;
    virtual HRESULT STDMETHODCALLTYPE DetachHTMLEvents() = 0;
};

__CRT_UUID_DECL(IEventsListener, 0xA41D6E09, 0x3C7B, 0x4B25, 0x8F, 0x3A, 0x91, 0xE2, 0xC0, 0x5D, 0x7B, 0x64)
