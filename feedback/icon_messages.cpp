#include "feedback/icon_messages.h"

#include "agent/registered_messages.h"
#include "agent/window_properties.h"

const wchar_t* this_property() noexcept
{
    return ffagent::property(ffagent::link_atoms().this_object);
}

const wchar_t* mdi_type_property() noexcept
{
    // A global atom added once; the name itself when the atom table refuses it.
    static const ATOM atom = GlobalAddAtomW(L"HVRAL_MDIType");
    return atom ? MAKEINTATOM(atom) : L"HVRAL_MDIType";
}

UINT icm_request_message() noexcept
{
    return ffagent::agent_messages().icm_request;
}

UINT action_request_message() noexcept
{
    return ffagent::agent_messages().actionrequest;
}

UINT gavatar_activation_message() noexcept
{
    return ffagent::agent_messages().gavatar_activation;
}
