// Synthetic fingers and their captures for verification tests and the benchmark: a finger is a
// set of minutiae on a plane; a capture is what a sensor sees of it (turned, shifted, jittered,
// some minutiae lost, part of the finger off the sensor), written as a feature set with a
// footprint occupancy map.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "feature_builder.h"

struct finger_minutia {
    double x, y;      // finger plane, pixels
    double angle;     // radians, counter-clockwise from +x
    uint8_t type;     // 0x40 ridge ending, 0x20 bifurcation
    uint8_t quality;  // 0..255
};

struct finger {
    double width = 0, height = 0;  // the finger's extent on its plane
    std::vector<finger_minutia> minutiae;
};

// count minutiae spread over a width x height area, none closer than 12 pixels.
finger make_finger(unsigned seed, int count, double width = 400, double height = 250);

// Minutiae from a text file of "x y theta quality" lines (theta in degrees, quality 0..100),
// as NIST's extractor writes them; empty when the file cannot be read.
finger read_xyt_finger(const std::string& path);

struct capture {
    double rotation_deg = 0;  // about the finger's centre
    double dx = 0, dy = 0;    // then shifted on the sensor
    double jitter_px = 0;     // uniform in [-j, j] per coordinate
    double jitter_deg = 0;
    double drop = 0;          // share of minutiae lost
    double occlude_from_x = 1e9;  // sensor x from which the finger is not seen
    int max_minutiae = 76;    // the best by quality
    unsigned seed = 1;
    // Window of the finger plane that lies on the sensor's origin (real prints are larger).
    double window_x = 0, window_y = 0;
};

// The n-th of a finger's enrolment impressions: one region seen with small turns, shifts,
// jitter and lost minutiae (seed_base + n draws them).
capture impression(int n, unsigned seed_base = 70);

// What the sensor sees, as minutiae in sensor coordinates (inside 0..399 x 0..249).
std::vector<built_minutia> capture_minutiae(const finger& f, const capture& c);

struct feature_options {
    int32_t purpose = 2;          // 1 template view, 2 probe
    uint8_t set_byte = 128;       // set value (2q + 1) / 512
    // A template view that learns: item flag 0x0400 and block 1. Views that learn or carry the
    // second stage's data are written by the library, so they also carry its version (block 7).
    bool learned = false;
    uint8_t learned_byte = 128;
    bool second_stage = false;    // blocks 3 (per-minutia values), 4, 6 = 5 and 7 (writer version)
    uint8_t block4 = 60;          // block-4 byte (probes carry it too when second_stage)
    uint8_t device = 0;
};

feature_builder capture_features(const finger& f, const capture& c, const feature_options& o);
