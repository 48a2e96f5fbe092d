// The matcher's results, bit for bit, against those recorded for the identity corpus: every
// verification, enrolment and identification of the corpus gives the line it gave when the
// record was made. A failure lists the first cases that differ.
//
// To record the corpus again (only when a result is meant to change), run this program with
// HVMATCH_IDENTITY_WRITE set to the file to write.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "identity_corpus.h"
#include "matcher/configuration/key_material.h"
#include "matcher/frame/library.h"
#include "matcher/install/default_records.h"
#include "matcher_registry.h"

namespace {

std::vector<std::string> read_lines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    return lines;
}

// The key the installation enciphers setting records with.
const uint8_t* registry_record_key()
{
    static MC_KeySet keys;
    MC_builtinKeySet(keys);
    return keys.key(MC_KeyId::registry_records);
}

class identity_corpus : public ::testing::Test {
protected:
    void SetUp() override
    {
        registry = std::make_unique<matcher_registry>();
        registry->install_defaults();
        // Each device of the corpus: the default records, then what it changes.
        std::vector<uint8_t> devices;
        for (const identity_device_setting& s : identity_device_settings())
            if (devices.empty() || devices.back() != s.device)
                devices.push_back(s.device);
        for (uint8_t d : devices) {
            registry->create_device_key(d);
            for (const MC_SettingRecord& r : MC_defaultSettingRecords(d, registry_record_key()))
                registry->set_raw(r.name.c_str(), r.bytes, d);
        }
        for (const identity_device_setting& s : identity_device_settings()) {
            if (s.integer)
                registry->set_int(s.name, static_cast<int32_t>(s.value), s.device);
            else
                registry->set_float(s.name, s.value, s.device);
        }
        ASSERT_EQ(HVMC_intInit(), 0);
        ASSERT_EQ(HVMC_intCreateContext(&handle), 0);
    }
    void TearDown() override
    {
        while (HVMC_intTerminate() == 0) {
        }
        registry.reset();
    }
    std::unique_ptr<matcher_registry> registry;
    int32_t handle = 0;
};

}  // namespace

TEST_F(identity_corpus, EveryResultIsTheRecordedOne)
{
    const std::string data = HV_MATCHER_DATA;
    identity_totals totals;
    const std::vector<identity_line> lines = run_identity_corpus(handle, data + "/prints", &totals);
    std::printf("identity corpus: %ld verifications (%ld probe/view comparisons), %ld enrolments, "
                "%ld identifications of %ld candidates\n",
                totals.verifications, totals.view_comparisons, totals.enrolments, totals.identifications,
                totals.candidates);
    EXPECT_GE(totals.view_comparisons, 10000);

    if (const char* out = std::getenv("HVMATCH_IDENTITY_WRITE"); out && *out) {
        FILE* f = std::fopen(out, "w");
        ASSERT_NE(f, nullptr) << out;
        std::fprintf(f, "# Outputs of the matcher's identity corpus: case, digest of every output, summary.\n");
        for (const identity_line& l : lines)
            std::fprintf(f, "%s\n", format_identity_line(l).c_str());
        std::fclose(f);
        std::printf("recorded %zu cases into %s\n", lines.size(), out);
        return;
    }

    const std::vector<std::string> recorded = read_lines(data + "/identity_corpus.txt");
    ASSERT_EQ(recorded.size(), lines.size()) << "the corpus or its record changed";
    int differ = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string now = format_identity_line(lines[i]);
        if (now == recorded[i])
            continue;
        if (++differ <= 20)
            ADD_FAILURE() << "recorded: " << recorded[i] << "\n     now: " << now;
    }
    EXPECT_EQ(differ, 0) << differ << " of " << lines.size() << " cases differ";
}
