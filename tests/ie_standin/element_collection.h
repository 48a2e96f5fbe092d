#pragma once
// A collection of stand-in elements, as document.all, tags() and getElementsByTagName answer it:
// its length, item by number (a numeric name, the index unused) or by id or name attribute (the
// index-th match, the first when the index is empty), and tags(name), a new collection of the
// elements with that tag (compared without regard to case). An item that is not there is S_OK
// with null, as in the browser; an item whose element has the failure "item" injected fails with
// it. The collection holds a reference on each of its elements. A collection made by a document
// (all, forms, getElementsByTagName, and the tags() of those) keeps the document alive and
// takes the failures injected into the document as "tags" and "get_length".
#include "tests/ie_standin/notimpl_bases.h"
#include "tests/ie_standin/standin_object.h"

#include <vector>

namespace ie_standin {

class document;
class element;

class element_collection : public standin_root, public IHTMLElementCollection_notimpl<> {
public:
    static standin_ptr<element_collection> create(std::vector<hvcom::com_ptr<IHTMLElement>> items);
    // A new collection of these elements (of that document, or of none), handed out through p
    // with the caller's reference.
    static HRESULT hand_out(const std::vector<element*>& items, IHTMLElementCollection** p,
                            document* owner = nullptr);

    HRESULT internal_query_interface(REFIID riid, void** object) noexcept;

    HRESULT STDMETHODCALLTYPE get_length(LONG* p) override;
    HRESULT STDMETHODCALLTYPE item(VARIANT name, VARIANT index, IDispatch** pdisp) override;
    HRESULT STDMETHODCALLTYPE tags(VARIANT tagName, IDispatch** pdisp) override;

private:
    HRESULT check(const wchar_t* call) const noexcept;

    std::vector<hvcom::com_ptr<IHTMLElement>> items_;
    hvcom::com_ptr<IHTMLDocument2> owner_;
    document* owner_document_ = nullptr;   // the same object as owner_
};

} // namespace ie_standin
