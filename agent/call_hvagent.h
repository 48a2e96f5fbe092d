#pragma once
// Sending a request that waits for the agent's answer: at most one per document. The request is
// stored in the tab's table of pending requests under the document's identifier (refused when
// one is pending already: "busy"), its header takes the identifier as its request identifier,
// and its block goes to the agent.
//
// A request that certainly did not reach the agent (no agent window, no channel, no section) is
// taken out of the table again and reported as not sent, so the page is not left busy. One that
// reached the agent but was not acknowledged in time stays pending: the agent may have it.
#include <unknwn.h>

#include "agent/requests.h"
#include "include_extension/pending_requests.h"

namespace ffagent {

// createmani (block kind 2), modifyprof (3) and preparefillindata (1); pending holds the request
// kind and the manifest to keep. True when the request was stored and sent.
bool call_HVAgent(createmani_request_t& request, IUnknown* document, const pendingrequest_t& pending,
                  pendingrequests_t& table);
bool call_HVAgent(modifyprof_request_t& request, IUnknown* document, const pendingrequest_t& pending,
                  pendingrequests_t& table);
bool call_HVAgent(preparefillindata_request_t& request, IUnknown* document, const pendingrequest_t& pending,
                  pendingrequests_t& table);

}  // namespace ffagent
