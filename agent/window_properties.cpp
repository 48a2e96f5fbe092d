#include "agent/window_properties.h"

#include "agent/channel_names.h"

namespace ffagent {

const link_atoms_t& link_atoms() noexcept
{
    static const link_atoms_t atoms = {
        GlobalAddAtomW(prop_tav_process),      GlobalAddAtomW(prop_ff_client),
        GlobalAddAtomW(prop_this),             GlobalAddAtomW(prop_forwarded_from),
        GlobalAddAtomW(prop_forwarded_message), GlobalAddAtomW(prop_forwarded_wparam),
        GlobalAddAtomW(prop_forwarded_lparam),
    };
    return atoms;
}

}  // namespace ffagent
