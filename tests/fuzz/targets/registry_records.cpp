// The matcher's enciphered setting records, as registry values hold them. The input is read as
// a record under every setting name that its header names (scalar and map records, the text
// then parsed as the device settings read it), and it is also taken as the content of a record:
// enciphered the way the installer writes one, it must decode to the same value or text.
#include <cstring>
#include <string>
#include <vector>

#include "matcher/configuration/key_material.h"
#include "matcher/configuration/prob_map.h"
#include "matcher/configuration/registry_records.h"
#include "matcher/configuration/settings.h"
#include "targets/fuzz_check.h"

namespace {

const uint8_t* record_key()
{
    static const MC_KeySet keys = [] {
        MC_KeySet k;
        MC_builtinKeySet(k);
        return k;
    }();
    return keys.key(MC_KeyId::registry_records);
}

bool header_names(const std::vector<uint8_t>& value, const char* name)
{
    if (value.size() < RA_RECORD_HEADER_BYTES)
        return false;
    char padded[8] = {};
    std::strncpy(padded, name, 7);
    return std::memcmp(value.data(), padded, 7) == 0;
}

// The map text as the device settings read it.
void parse_map_text(const MC_MapSettingInfo& info, const char* text)
{
    if (info.reader == MC_MapReader::learning_table) {
        float table[MC_LEARNING_CELLS] = {};
        const mc_result r = MA_intParseLearningTable(text, table);
        FUZZ_CHECK(r == MC_OK || r == MC_E_BAD_SETTINGS);
        if (r == MC_OK)
            MC_isSoundLearningTable(table);
        return;
    }
    MC_ProbMap map;
    if (PM_parseProbMap(text, map) == MC_OK)
        PM_checkProbMap(map, nullptr, nullptr);
}

void read_as_records(const std::vector<uint8_t>& value)
{
    const uint8_t code = value.size() > 7 ? value[7] : 0;
    for (const MC_ScalarSettingInfo& info : MC_builtinScalarSettings) {
        if (!header_names(value, info.name))
            continue;
        uint32_t raw = 0;
        const mc_result r = RA_decodeScalarRecord(value.data(), value.size(), info.name, code, record_key(), &raw);
        FUZZ_CHECK(r == MC_OK || r == MC_E_BAD_SETTINGS);
        if (r == MC_OK)
            MC_isSoundSettingValue(info, raw);
    }
    for (const MC_MapSettingInfo& info : MC_builtinMapSettings) {
        if (!header_names(value, info.name))
            continue;
        // Exactly the room the record needs: the decoder writes no further.
        std::vector<char> text(value.size() - RA_RECORD_HEADER_BYTES);
        const mc_result r = RA_decodeMapRecord(value.data(), value.size(), info.name, code, record_key(),
                                               text.data(), text.size());
        FUZZ_CHECK(r == MC_OK || r == MC_E_BAD_SETTINGS);
        if (r == MC_OK) {
            FUZZ_CHECK(text[text.size() - RA_MARKER_BYTES] == '\0');
            parse_map_text(info, text.data());
        }
    }
}

void round_trip(const std::vector<uint8_t>& content)
{
    const uint8_t code = static_cast<uint8_t>(content.size());
    const MC_MapSettingInfo& map_info = MC_builtinMapSettings[content.size() % MC_MAP_SETTING_COUNT];
    const std::string text(content.begin(), content.end());
    const std::string written(text.c_str());  // a record's text holds no NUL
    const std::vector<uint8_t> record = RA_encodeMapRecord(map_info.name, code, written.c_str(), record_key());
    std::vector<char> decoded(record.size() - RA_RECORD_HEADER_BYTES);
    FUZZ_CHECK(RA_decodeMapRecord(record.data(), record.size(), map_info.name, code, record_key(), decoded.data(),
                                  decoded.size()) == MC_OK);
    FUZZ_CHECK(written == decoded.data());
    parse_map_text(map_info, decoded.data());

    if (content.size() < 5)
        return;
    uint32_t value;
    std::memcpy(&value, content.data(), sizeof value);
    const MC_ScalarSettingInfo& info = MC_builtinScalarSettings[content[4] % MC_SCALAR_SETTING_COUNT];
    uint8_t scalar[RA_SCALAR_RECORD_BYTES];
    RA_encodeScalarRecord(info.name, code, value, record_key(), scalar);
    uint32_t back = ~value;
    FUZZ_CHECK(RA_decodeScalarRecord(scalar, sizeof scalar, info.name, code, record_key(), &back) == MC_OK);
    FUZZ_CHECK(back == value);
    MC_isSoundSettingValue(info, back);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> value(data, data + size);
    read_as_records(value);
    round_trip(value);
    return 0;
}
