#pragma once
// The accessible object of a stand-in element, as the element's IServiceProvider hands it out for
// IID_IAccessible: accLocation answers the element's layout box (left, top, width, height) for
// CHILDID_SELF and E_INVALIDARG for any other child. Failures injected into the element as
// "accLocation" apply here. It holds a reference on its element.
#include "tests/ie_standin/element.h"

namespace ie_standin {

class accessible : public standin_root, public IAccessible_notimpl<> {
public:
    static standin_ptr<accessible> create(element* of);

    HRESULT internal_query_interface(REFIID riid, void** object) noexcept;

    HRESULT STDMETHODCALLTYPE accLocation(LONG* pxLeft, LONG* pyTop, LONG* pcxWidth, LONG* pcyHeight,
                                          VARIANT varID) override;

private:
    standin_ptr<element> element_;
};

} // namespace ie_standin
