// A fixed corpus of matcher calls whose every output is recorded: verifications of one- and
// four-view templates against mated and non-mated probes (synthetic fingers and windows of real
// prints, learning on and off, several device settings), enrolments, verifications against the
// enrolled templates, and identifications. Each case gives one line: its name, a digest of all
// its outputs (bytes of the results, decisions, written templates and authenticators) and a
// short readable summary. A change to the matcher that keeps every line keeps its results bit
// for bit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct identity_line {
    std::string name;
    std::string digest;   // 16 hex digits
    std::string summary;  // what a reader checks first
};

struct identity_totals {
    long verifications = 0;
    long view_comparisons = 0;  // probe/view comparisons inside the verifications
    long enrolments = 0;
    long identifications = 0;
    long candidates = 0;
};

// Device codes whose registry settings the corpus needs besides the defaults (code 0), with
// what they change: written into the registry by the caller before the context is made.
struct identity_device_setting {
    uint8_t device;
    const char* name;
    bool integer;
    float value;
};
const std::vector<identity_device_setting>& identity_device_settings();

// Runs the whole corpus on an open context handle. `prints` is the folder of the real prints
// (files "<name>.xyt" and "<name>_mate.xyt").
std::vector<identity_line> run_identity_corpus(int32_t handle, const std::string& prints, identity_totals* totals);

std::string format_identity_line(const identity_line& line);
