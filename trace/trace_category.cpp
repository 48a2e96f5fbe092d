#include "trace/trace.h"

namespace tracecore {

// The trace category mask of this component; 0 (no optional trace groups) until it is set.
volatile uint32_t trace_category_mask = 0;

}  // namespace tracecore

bool trace_category_on(uint32_t bits) noexcept {
    return (tracecore::trace_category_mask & bits) == bits;
}
