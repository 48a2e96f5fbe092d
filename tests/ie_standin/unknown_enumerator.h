#pragma once
// IEnumUnknown over a fixed list of objects, as IOleContainer::EnumObjects hands it out: Next
// gives each object's IUnknown with a reference the caller owns, S_FALSE when fewer than asked
// were left.
#include "tests/ie_standin/notimpl_bases.h"
#include "tests/ie_standin/standin_object.h"

#include <vector>

namespace ie_standin {

class unknown_enumerator : public standin_root, public IEnumUnknown_notimpl<> {
public:
    static standin_ptr<unknown_enumerator> create(std::vector<hvcom::com_ptr<IUnknown>> objects);

    HRESULT internal_query_interface(REFIID riid, void** object) noexcept;

    HRESULT STDMETHODCALLTYPE Next(ULONG celt, IUnknown** rgelt, ULONG* pceltFetched) override;
    HRESULT STDMETHODCALLTYPE Skip(ULONG celt) override;
    HRESULT STDMETHODCALLTYPE Reset() override;
    HRESULT STDMETHODCALLTYPE Clone(IEnumUnknown** ppenum) override;

private:
    std::vector<hvcom::com_ptr<IUnknown>> objects_;
    std::size_t next_ = 0;
};

} // namespace ie_standin
