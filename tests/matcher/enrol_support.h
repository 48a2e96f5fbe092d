// Shared pieces of the enrolment and identification tests: enrolment sets of a finger, the
// enrolment call, and a look inside the templates it makes (through the codec, built-in keys).
#pragma once

#include <cstdint>
#include <vector>

#include "matcher/codec/codec.h"
#include "verify_support.h"

// An enrolment set (purpose 0) and a probe (purpose 2) of a finger's impression.
bytes enrol_set(const finger& f, const capture& c, uint8_t device = 0);
bytes probe_of(const finger& f, const capture& c);
// A finger larger than the sensor.
finger enrol_finger(unsigned seed);

struct enrolment {
    HVMC_RESULT result = 0;
    int32_t created = -1;
    bytes templ;                  // capacity bytes as the library left them
    uint8_t authenticator[16] = {};
    int32_t length() const;       // the packed template's own length
};

enrolment enrol(HVMC_HANDLE handle, uint32_t flags, const std::vector<bytes>& sets, int32_t capacity = 4096);

// The views of a packed template, decoded.
struct decoded_view {
    PF_FeatureRecord record;
    PF_LearnedValue learned;
    uint16_t item_flags;
};
std::vector<decoded_view> decode_template(const bytes& templ);

// The set a view was made from: the position of the enrolment set with the same minutiae, or -1.
int source_of(const PF_FeatureRecord& view, const std::vector<bytes>& sets);
