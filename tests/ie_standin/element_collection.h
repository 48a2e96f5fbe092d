#pragma once
// A collection of stand-in elements, as document.all, tags() and getElementsByTagName answer it:
// its length, item by number (a numeric name, the index unused) or by id or name attribute (the
// index-th match, the first when the index is empty), and tags(name), a new collection of the
// elements with that tag (compared without regard to case). An item that is not there is S_OK
// with null, as in the browser; an item whose element has the failure "item" injected fails with
// it. The collection holds a reference on each of its elements.
#include "tests/ie_standin/notimpl_bases.h"
#include "tests/ie_standin/standin_object.h"

#include <vector>

namespace ie_standin {

class element;

class element_collection : public standin_root, public IHTMLElementCollection_notimpl<> {
public:
    static standin_ptr<element_collection> create(std::vector<hvcom::com_ptr<IHTMLElement>> items);
    // A new collection of these elements, handed out through p with the caller's reference.
    static HRESULT hand_out(const std::vector<element*>& items, IHTMLElementCollection** p);

    HRESULT internal_query_interface(REFIID riid, void** object) noexcept;

    HRESULT STDMETHODCALLTYPE get_length(LONG* p) override;
    HRESULT STDMETHODCALLTYPE item(VARIANT name, VARIANT index, IDispatch** pdisp) override;
    HRESULT STDMETHODCALLTYPE tags(VARIANT tagName, IDispatch** pdisp) override;

private:
    std::vector<hvcom::com_ptr<IHTMLElement>> items_;
};

} // namespace ie_standin
