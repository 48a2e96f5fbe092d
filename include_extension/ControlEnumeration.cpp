// The controls of a page: its frames' documents first (depth first, in the order the page
// embeds them), then the page itself; in each document its INPUT, TEXTBOX and SELECT elements.
#define HV_TRACE_SOURCE "include_extension/Controls"
#include "include_extension/Controls.h"

#include "include_extension/Utils.h"
#include "support/com/bstr.h"
#include "support/com/variant.h"
#include "support/text.h"
#include "trace/trace.h"

#include <exdisp.h>
#include <oleidl.h>

#include <set>

namespace {

const wchar_t* const control_tags[] = { L"input", L"textbox", L"select" };

hvcom::com_ptr<IEnumUnknown> embeddings(IHTMLDocument2* document)
{
    hvcom::com_ptr<IEnumUnknown> objects;
    hvcom::com_ptr<IOleContainer> container;
    if (FAILED(hvcom::query_from(document, container)) || !container) {
        trace_error("no cpolecontainer", 0);
        return objects;
    }
    if (FAILED(CHECK_HR(container->EnumObjects(OLECONTF_EMBEDDINGS, &objects))) || !objects) {
        trace_error("no cpenumunk", 0);
        objects = nullptr;
    }
    return objects;
}

// The document of an embedded object that is a browser and lets us in; null otherwise.
hvcom::com_ptr<IHTMLDocument2> frame_document(IUnknown* object)
{
    hvcom::com_ptr<IHTMLDocument2> document;
    hvcom::com_ptr<IWebBrowser2> browser;
    hvcom::com_ptr<IDispatch> disp;
    if (FAILED(hvcom::query_from(object, browser)) || !browser || FAILED(CHECK_HR(browser->get_Document(&disp)))
        || !disp)
        return document;
    hvcom::query_from(disp.get(), document);
    return document;
}

// The documents of all frames below page, depth first in enumeration order. A frame that
// refuses access is left out with everything below it. The walk keeps its own stack, and a
// document met twice is not entered again, so no frame tree can make it run away.
void collectframes(IHTMLDocument2* page, std::vector<hvcom::com_ptr<IHTMLDocument2>>& documents)
{
    std::set<IUnknown*> seen;   // identities; documents holds their references
    hvcom::com_ptr<IUnknown> page_identity;
    hvcom::query_from(page, page_identity);
    seen.insert(page_identity.get());
    std::vector<hvcom::com_ptr<IEnumUnknown>> stack;
    if (hvcom::com_ptr<IEnumUnknown> top = embeddings(page))
        stack.push_back(top);
    while (!stack.empty()) {
        hvcom::com_ptr<IUnknown> object;
        ULONG fetched = 0;
        if (stack.back()->Next(1, &object, &fetched) != S_OK || fetched != 1) {
            stack.pop_back();
            continue;
        }
        hvcom::com_ptr<IHTMLDocument2> document = frame_document(object.get());
        hvcom::com_ptr<IUnknown> identity;
        if (!document || FAILED(hvcom::query_from(document.get(), identity)) || !seen.insert(identity.get()).second)
            continue;
        documents.push_back(document);
        if (hvcom::com_ptr<IEnumUnknown> inner = embeddings(document.get()))
            stack.push_back(inner);
    }
}

} // namespace

iecontrols::iecontrols(IHTMLDocument2* document)
{
    std::vector<hvcom::com_ptr<IHTMLDocument2>> documents;
    if (document)
        collectframes(document, documents);
    documents.push_back(hvcom::com_ptr<IHTMLDocument2>(document));

    for (const auto& current : documents) {
        if (!current) {
            trace_error("null document", 0);
            continue;
        }
        const bool is_page = current.get() == document;
        hvcom::bstr_owner url;
        CHECK_HR(current->get_URL(&url));
        hvcom::com_ptr<IHTMLElementCollection> all;
        if (CHECK_HR(current->get_all(&all)) != S_OK || !all) {
            trace_error("null get_all", 0);
            continue;
        }
        for (const wchar_t* tag : control_tags) {
            hvcom::com_ptr<IDispatch> disp;
            hvcom::com_ptr<IHTMLElementCollection> tagged;
            LONG length = 0;
            if (CHECK_HR(all->tags(hvcom::variant_owner::from_string(tag).in(), &disp)) != S_OK || !disp
                || FAILED(CHECK_HR(hvcom::query_from(disp.get(), tagged)))
                || CHECK_HR(tagged->get_length(&length)) != S_OK)
                continue;
            for (LONG i = 0; i < length; ++i) {
                hvcom::com_ptr<IDispatch> item;
                if (CHECK_HR(tagged->item(hvcom::variant_owner::from_i4(i).in(), hvcom::variant_owner::from_i4(0).in(),
                                          &item)) != S_OK
                    || !item) {
                    trace_error(("null element: " + int_to_text(i)).c_str(), 0);
                    continue;
                }
                hvcom::com_ptr<IHTMLDOMNode> node;
                if (FAILED(CHECK_HR(hvcom::query_from(item.get(), node))) || !node)
                    continue;
                ffcontrol control(node.get(), nametable);
                if (control.kind == controlkind_unknown)
                    continue;
                if (!is_page)
                    control.parent = wide_to_utf8(url.str());
                controls.push_back(std::move(control));
            }
        }
    }
}
