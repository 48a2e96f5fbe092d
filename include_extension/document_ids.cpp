#define HV_TRACE_SOURCE "include_extension/Utils"
#include "include_extension/document_ids.h"

#include "include_extension/Utils.h"
#include "include_extension/html_trace.h"
#include "support/com/variant.h"
#include "trace/trace.h"

namespace {

const uint32_t tick_fallback = 0x0BADF00D;

DWORD(WINAPI* s_tick_source)() = nullptr;

// The last identifier given in this process (0: none yet). Tabs of one process may run on
// different threads.
volatile LONG s_last_issued = 0;

DWORD read_ticks() { return s_tick_source ? s_tick_source() : GetTickCount(); }

// A tick stamp above every identifier given so far (0 skipped when the numbers wrap).
uint32_t new_identifier()
{
    for (;;) {
        const uint32_t last = static_cast<uint32_t>(s_last_issued);
        uint32_t id = tick_stamp();
        if (last != 0 && id <= last) {
            id = last + 1;
            if (id == 0)
                id = 1;
        }
        if (InterlockedCompareExchange(&s_last_issued, static_cast<LONG>(id), static_cast<LONG>(last))
            == static_cast<LONG>(last))
            return id;
    }
}

} // namespace

uint32_t tick_stamp()
{
    DWORD ticks = read_ticks();
    if (ticks == 0)
        ticks = read_ticks();
    return ticks != 0 ? static_cast<uint32_t>(ticks) : tick_fallback;
}

uint32_t get_assoc(IUnknown* document, bool report_missing)
{
    if (!document) {
        trace_error("get_assoc docID null document", 0);
        return 0;
    }
    hvcom::variant_owner value;
    uint32_t id = 0;
    if (GetDocAttr(document, COOKIE_HVDOCID, value.ptr()) && value.vt() == VT_UI4)
        id = V_UI4(value.ptr());
    if (id == 0 && report_missing)
        trace_text("'`I0E`'Doc has no ID");
    trace_printf("get_assoc rv = 0x%X, pdocument_ = 0x%X", static_cast<unsigned>(id), pointer_value(document));
    return id;
}

bool ensure_assoc(IUnknown* document)
{
    if (!document) {
        trace_error("set_docID null document", 0);
        return false;
    }
    if (get_assoc(document, false) != 0)
        return true;
    const uint32_t id = new_identifier();
    trace_printf("ensure_assoc docID = 0x%X, pdocument_ = 0x%X", static_cast<unsigned>(id), pointer_value(document));
    VARIANT value;
    VariantInit(&value);
    V_VT(&value) = VT_UI4;
    V_UI4(&value) = id;
    if (!SetDocAttr(document, COOKIE_HVDOCID, value)) {
        trace_error("failed set_docID", 0);
        return false;
    }
    return true;
}

bool unensure_assoc(IUnknown* document)
{
    if (!document) {
        trace_error("set_docID null document", 0);
        return false;
    }
    const uint32_t id = get_assoc(document, false);
    trace_printf("unensure_assoc docID = 0x%X, pdocument_ = 0x%X", static_cast<unsigned>(id), pointer_value(document));
    if (!RemoveDocAttr(document, COOKIE_HVDOCID)) {
        trace_error("failed RemoveDocAttr", 0);
        return false;
    }
    return true;
}

namespace document_ids_testing {

void set_tick_source(DWORD(WINAPI* source)()) { s_tick_source = source; }

void forget_issued() { InterlockedExchange(&s_last_issued, 0); }

} // namespace document_ids_testing
