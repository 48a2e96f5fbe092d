#include "support/com/object.h"

#include <exception>

namespace hvcom {

HRESULT query_interface_map(REFIID riid, void** object, std::initializer_list<interface_entry> map) noexcept
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (map.size() == 0)
        return E_NOINTERFACE;
    IUnknown* found = nullptr;
    if (IsEqualIID(riid, IID_IUnknown)) {
        found = map.begin()->pointer;
    } else {
        for (const interface_entry& entry : map) {
            if (IsEqualIID(riid, *entry.iid)) {
                found = entry.pointer;
                break;
            }
        }
    }
    if (!found)
        return E_NOINTERFACE;
    found->AddRef();
    *object = found;
    return S_OK;
}

namespace detail {
HRESULT constructor_failure() noexcept
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}
} // namespace detail

} // namespace hvcom
