#pragma once
// The childNodes collection of a stand-in node: the children as they were when it was made, each
// with a reference. item() out of range is E_INVALIDARG with null, as in the browser; an item
// whose node has the failure "item" injected fails with it.
#include "tests/ie_standin/node.h"

#include <vector>

namespace ie_standin {

class children_collection : public standin_root, public IHTMLDOMChildrenCollection_notimpl<> {
public:
    static standin_ptr<children_collection> create(std::vector<hvcom::com_ptr<node>> items);

    HRESULT internal_query_interface(REFIID riid, void** object) noexcept;

    HRESULT STDMETHODCALLTYPE get_length(LONG* p) override;
    HRESULT STDMETHODCALLTYPE item(LONG index, IDispatch** ppItem) override;

private:
    std::vector<hvcom::com_ptr<node>> items_;
};

} // namespace ie_standin
