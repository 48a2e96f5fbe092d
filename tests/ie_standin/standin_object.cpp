#include "tests/ie_standin/standin_object.h"

namespace ie_standin {
namespace {
volatile LONG g_live = 0;
}

LONG live_objects() noexcept { return g_live; }

ULONG ref_count(IUnknown* object) noexcept
{
    if (!object)
        return 0;
    object->AddRef();
    return object->Release();
}

standin_root::standin_root() noexcept { InterlockedIncrement(&g_live); }
standin_root::~standin_root() { InterlockedDecrement(&g_live); }

} // namespace ie_standin
