#include "support/com/com_ptr.h"

namespace hvcom {

bool same_object(IUnknown* a, IUnknown* b) noexcept
{
    if (!a || !b)
        return a == b;
    com_ptr<IUnknown> identity_a;
    com_ptr<IUnknown> identity_b;
    if (FAILED(query_from(a, identity_a)) || FAILED(query_from(b, identity_b)))
        return false;
    return identity_a.get() == identity_b.get();
}

} // namespace hvcom
