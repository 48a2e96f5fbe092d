#include "support/com/module_globals.h"

#include "support/com/init_order.h"

volatile LONG g_lObjects = 0;
bool g_fIsIE8 = false;

critical_section_t g_csDontPromptFile HV_INIT_STEP(HV_STEP_DONTPROMPT_LOCK);
