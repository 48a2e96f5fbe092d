#pragma once
// A sink for the stand-in's events that records every Invoke: the DISPID, the flags and the
// arguments as they arrived (types in index order, values with references followed). An
// optional reaction runs inside the call, e.g. to set the cancel flag or to unadvise.
#include "tests/ie_standin/notimpl_bases.h"
#include "tests/ie_standin/standin_object.h"
#include "support/com/variant.h"

#include <functional>
#include <vector>

namespace ie_standin {

class event_recorder : public standin_root, public IDispatch_notimpl<> {
public:
    struct call {
        DISPID id = 0;
        WORD flags = 0;
        std::vector<VARTYPE> types;                 // rgvarg[0], rgvarg[1], ...
        // The type behind a VT_BYREF | VT_VARIANT argument's reference (VT_EMPTY for others).
        std::vector<VARTYPE> referenced_types;
        std::vector<hvcom::variant_owner> values;   // the same, by-reference variants followed to the end
    };

    HRESULT internal_query_interface(REFIID riid, void** object) noexcept;

    std::function<void(DISPID, DISPPARAMS*)> reaction;
    const std::vector<call>& calls() const { return calls_; }

    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                     DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                                     UINT* puArgErr) override;

private:
    std::vector<call> calls_;
};

} // namespace ie_standin
