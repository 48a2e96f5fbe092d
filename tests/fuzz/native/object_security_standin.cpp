// The section and mutex security of the fuzzing build: no descriptor is built, so the plug-in
// creates no object of its own here (the fuzzed readers only open the agent's sections).
#include "agent/object_security.h"

namespace ffagent {

object_security_t::object_security_t(kind_t) {}

void set_low_integrity_label(HANDLE) noexcept {}

}  // namespace ffagent
