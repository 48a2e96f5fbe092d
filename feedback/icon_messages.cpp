#include "feedback/icon_messages.h"

namespace {

// A global atom added once, used as a property name (MAKEINTATOM); the name itself when the
// atom table refuses it.
const wchar_t* property_name(const wchar_t* name) noexcept
{
    ATOM atom = GlobalAddAtomW(name);
    return atom ? MAKEINTATOM(atom) : name;
}

} // namespace

UINT icm_request_message() noexcept
{
    static const UINT message = RegisterWindowMessageW(L"HV_ICM_REQUEST");
    return message;
}

UINT action_request_message() noexcept
{
    static const UINT message = RegisterWindowMessageW(L"WM_HV_ACTIONREQUEST_FRHOOK");
    return message;
}

UINT gavatar_activation_message() noexcept
{
    static const UINT message = RegisterWindowMessageW(L"WM_HV_AGENT_GAVATAR_ACTIVATION");
    return message;
}

const wchar_t* this_property() noexcept
{
    static const wchar_t* const name = property_name(L"HVRAL_This");
    return name;
}

const wchar_t* mdi_type_property() noexcept
{
    static const wchar_t* const name = property_name(L"HVRAL_MDIType");
    return name;
}
