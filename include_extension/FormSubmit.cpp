// The submit step of a fill-in: which button of the filled form to click, or Enter in the page.
#define HV_TRACE_SOURCE "include_extension/Controls"
#include "include_extension/form_submit.h"

#include "include_extension/Controls.h"
#include "include_extension/Utils.h"
#include "support/com/bstr.h"
#include "support/com/com_ptr.h"
#include "support/com/variant.h"
#include "support/text.h"
#include "trace/trace.h"

#include <string>

namespace {

const uint32_t trace_submit = 0x400;

// The inputs of the document, in collection order; null when they cannot be read.
hvcom::com_ptr<IHTMLElementCollection> document_inputs(IHTMLDocument2* document)
{
    hvcom::com_ptr<IHTMLElementCollection> cpcollAll;
    hvcom::com_ptr<IDispatch> cpdispInputs;
    hvcom::com_ptr<IHTMLElementCollection> cpcollInputs;
    if (CHECK_HR(document->get_all(&cpcollAll)) != S_OK || !cpcollAll
        || CHECK_HR(cpcollAll->tags(hvcom::variant_owner::from_string(L"input").in(), &cpdispInputs)) != S_OK
        || !cpdispInputs || FAILED(CHECK_HR(hvcom::query_from(cpdispInputs.get(), cpcollInputs))))
        return nullptr;
    return cpcollInputs;
}

// The button to click: among the visible inputs of the form, its only submit (or image) input;
// without one, its only plain button. Two of a kind choose neither.
hvcom::com_ptr<IHTMLElement> submit_candidate(IHTMLDocument2* document, IHTMLFormElement* form)
{
    hvcom::com_ptr<IHTMLElement> candidate;
    std::wstring candidate_type;
    hvcom::com_ptr<IHTMLElementCollection> inputs = document_inputs(document);
    LONG length = 0;
    if (!inputs || CHECK_HR(inputs->get_length(&length)) != S_OK)
        return candidate;
    for (LONG i = 0; i < length; ++i) {
        hvcom::com_ptr<IDispatch> item;
        if (CHECK_HR(inputs->item(hvcom::variant_owner::from_i4(i).in(), hvcom::variant_owner::from_i4(0).in(),
                                  &item)) != S_OK
            || !item)
            continue;
        hvcom::com_ptr<IHTMLInputElement> cpInput;
        hvcom::com_ptr<IHTMLElement> cpElement;
        hvcom::com_ptr<IHTMLFormElement> cpForm;
        hvcom::bstr_owner esType;
        if (FAILED(hvcom::query_from(item.get(), cpInput)) || !cpInput
            || FAILED(hvcom::query_from(item.get(), cpElement)) || !cpElement
            || CHECK_HR(cpInput->get_form(&cpForm)) != S_OK || !hvcom::same_object(cpForm.get(), form)
            || !abs_element::getVisibility(cpElement.get()) || CHECK_HR(cpInput->get_type(&esType)) != S_OK)
            continue;
        const std::wstring type = lower_wide(esType.str());
        if (type == L"submit" || type == L"image") {
            if (candidate_type.empty() || candidate_type == L"button") {
                candidate = cpElement;
                candidate_type = type;
            } else {
                return nullptr;   // two submit buttons: which one is meant cannot be told
            }
        } else if (type == L"button") {
            if (candidate_type.empty()) {
                candidate = cpElement;
                candidate_type = type;
            } else if (candidate_type == L"button") {
                candidate = nullptr;   // nor with two plain buttons, however many follow
            }
        }
    }
    return candidate;
}

void click(IHTMLElement* candidate)
{
    hvcom::com_ptr<IHTMLControlElement> cpcontrolSubmit;
    hvcom::query_from(candidate, cpcontrolSubmit);
    if (cpcontrolSubmit)
        cpcontrolSubmit->focus();
    else
        check_hr(E_POINTER, HV_TRACE_SOURCE, __LINE__, "HPTR(cpcontrolSubmit)");
    candidate->click();
}

HRESULT refuse(const char* text)
{
    trace_error(text, 0);
    return E_POINTER;
}

// Enter pressed in the entry: it takes the focus, and the key goes to the window of the page.
HRESULT press_enter(IHTMLInputElement* entry)
{
    if (trace_category_on(trace_submit))
        trace_text("simulating VK_RETURN");
    hvcom::com_ptr<IHTMLElement> cpelementSubmitEnter;
    if (FAILED(hvcom::query_from(entry, cpelementSubmitEnter)) || !cpelementSubmitEnter)
        return refuse("no cpelementSubmitEnter");
    hvcom::com_ptr<IDispatch> cpdispdoc2;
    if (CHECK_HR(cpelementSubmitEnter->get_document(&cpdispdoc2)) != S_OK || !cpdispdoc2)
        return refuse("no cpdispdoc2");
    hvcom::com_ptr<IHTMLDocument2> cpdoc2TopLevel = GetTopLevelDocument(cpdispdoc2.get());
    if (!cpdoc2TopLevel)
        return refuse("no cpdoc2TopLevel");
    HWND hwndDoc2TopLevel = nullptr;
    if (GetDocumentHWND(cpdoc2TopLevel.get(), &hwndDoc2TopLevel) != S_OK || !IsWindow(hwndDoc2TopLevel))
        return refuse("no hwndDoc2TopLevel");
    hvcom::com_ptr<IHTMLElement2> cpelementSubmitEnter2;
    if (FAILED(hvcom::query_from(entry, cpelementSubmitEnter2)) || !cpelementSubmitEnter2)
        return refuse("no cpelementSubmitEnter2");
    cpelementSubmitEnter2->focus();

    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(VK_RETURN, 0)) << 16;
    PostMessageW(hwndDoc2TopLevel, WM_KEYDOWN, VK_RETURN, scan | 1);
    PostMessageW(hwndDoc2TopLevel, WM_KEYUP, VK_RETURN, static_cast<LPARAM>(scan | 1 | 0xC0000000u));
    return S_OK;
}

} // namespace

HRESULT submit_filled_form(IHTMLInputElement* entry)
{
    hvcom::com_ptr<IHTMLElement> cpelementSubmitEnter;
    hvcom::com_ptr<IDispatch> cpdispdomdocSubmit;
    hvcom::com_ptr<IHTMLDocument2> document;
    if (entry)
        hvcom::query_from(entry, cpelementSubmitEnter);
    if (!cpelementSubmitEnter
        || CHECK_HR(cpelementSubmitEnter->get_document(&cpdispdomdocSubmit)) != S_OK || !cpdispdomdocSubmit
        || FAILED(CHECK_HR(hvcom::query_from(cpdispdomdocSubmit.get(), document))))
        return refuse("no document to submit");

    hvcom::com_ptr<IHTMLElement> candidate;
    hvcom::com_ptr<IHTMLFormElement> form;
    if (CHECK_HR(entry->get_form(&form)) == S_OK && form)
        candidate = submit_candidate(document.get(), form.get());

    if (candidate) {
        click(candidate.get());
    } else {
        const HRESULT hr = press_enter(entry);
        if (hr != S_OK)
            return hr;
    }
    if (trace_category_on(trace_submit))
        trace_printf("'`I08`'done rv = 0x%X", 0u);
    return S_OK;
}
