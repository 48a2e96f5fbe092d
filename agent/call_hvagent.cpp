#include "agent/call_hvagent.h"

#include "trace/trace.h"

namespace ffagent {
namespace {

exchange_result_t send_request(const createmani_request_t& request)
{
    return send_block_createmani(request);
}

exchange_result_t send_request(const modifyprof_request_t& request)
{
    return send_block_modifyprof(request);
}

exchange_result_t send_request(const preparefillindata_request_t& request)
{
    return send_block_preparefillin(request);
}

template <class Request>
bool call(Request& request, IUnknown* document, const pendingrequest_t& pending, pendingrequests_t& table)
{
    uint32_t id = 0;
    if (!StorePendingRequest(document, table, pending.kind, pending.manifest, id))
        return false;
    request.header.requestID = static_cast<int32_t>(id);
    trace_printf("'`I0B`'call_HVAgent for %ls", requestkind_name(pending.kind).c_str());
    if (send_request(request) == exchange_result_t::not_delivered) {
        ErasePendingRequest(table, id);
        trace_error("call_HVAgent: the request did not reach the agent", static_cast<int32_t>(id));
        return false;
    }
    return true;
}

}  // namespace

bool call_HVAgent(createmani_request_t& request, IUnknown* document, const pendingrequest_t& pending,
                  pendingrequests_t& table)
{
    return call(request, document, pending, table);
}

bool call_HVAgent(modifyprof_request_t& request, IUnknown* document, const pendingrequest_t& pending,
                  pendingrequests_t& table)
{
    return call(request, document, pending, table);
}

bool call_HVAgent(preparefillindata_request_t& request, IUnknown* document, const pendingrequest_t& pending,
                  pendingrequests_t& table)
{
    return call(request, document, pending, table);
}

}  // namespace ffagent
