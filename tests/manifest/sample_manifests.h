// Manifest texts used by the tests and the benchmark. Together they use every element and
// every attribute the reader knows.
#pragma once

#include <string>
#include <vector>

struct sample_manifest_t {
    const char* name;
    std::string text;
    bool alien;
};

const std::vector<sample_manifest_t>& sample_manifests();
