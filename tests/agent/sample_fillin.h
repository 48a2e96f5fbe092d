// A fill-in record with every field set and two items (one with the defaults), as the agent
// sends one: for the schema tests and the seeds of the notice fuzz target.
#pragma once

#include "agent/fillin_data.h"

ffagent::datatofillin_t sample_fillin();
