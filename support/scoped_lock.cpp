#include "support/scoped_lock.h"

void delete_critical_section(CRITICAL_SECTION* section) {
    if (section)
        DeleteCriticalSection(section);
}

void scoped_lock_t::unlock() {
    if (section_) {
        LeaveCriticalSection(section_);
        section_ = nullptr;
    }
}
