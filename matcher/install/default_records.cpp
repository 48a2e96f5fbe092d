#include "matcher/install/default_records.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "matcher/configuration/prob_map.h"
#include "matcher/configuration/registry_records.h"

namespace {

// The fewest significant digits (from 6) whose text the parser reads back into the same values.
template <typename Format, typename Parse>
std::string shortest_text(Format format, Parse reads_back)
{
    for (int digits = 6; digits <= 9; ++digits) {
        const std::string text = format(digits);
        if (reads_back(text))
            return text;
    }
    throw std::runtime_error("a default map does not survive its own text");
}

// `digits` significant digits in plain decimal notation (no exponent), trailing zeros dropped.
std::string number(double value, int digits)
{
    if (value == 0.0)
        return "0";
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    const int decimals = std::max(0, digits - 1 - exponent);
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string s = text;
    if (s.find('.') != std::string::npos) {
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.')
            s.pop_back();
    }
    return s;
}

}  // namespace

std::string MC_formatProbMap(const MC_ProbMap& map)
{
    int pairs = 0;
    while (pairs < MC_MAP_PAIRS && map.pair[pairs].probability != 0.0f)
        ++pairs;
    return shortest_text(
        [&](int digits) {
            std::string text;
            for (int i = 0; i < pairs; ++i) {
                if (i > 0)
                    text += ", ";
                text += number(map.pair[i].score, digits) + " " + number(map.pair[i].probability, digits);
            }
            return text;
        },
        [&](const std::string& text) {
            MC_ProbMap back;
            return PM_parseProbMap(text.c_str(), back) == MC_OK && std::memcmp(&back, &map, sizeof map) == 0;
        });
}

std::string MC_formatLearningTable(const float (&table)[MC_LEARNING_CELLS])
{
    if (MA_isLearningTableMissing(table))
        return "missing";
    return shortest_text(
        [&](int digits) {
            std::string text;
            for (int i = 0; i < MC_LEARNING_CELLS; ++i) {
                if (i > 0)
                    text += i % 4 == 0 ? ", " : " ";
                text += number(table[i], digits);
            }
            return text;
        },
        [&](const std::string& text) {
            float back[MC_LEARNING_CELLS];
            return MA_intParseLearningTable(text.c_str(), back) == MC_OK && std::memcmp(back, table, sizeof back) == 0;
        });
}

std::vector<std::string> MC_settingRecordNames()
{
    std::vector<std::string> names;
    for (const MC_ScalarSettingInfo& info : MC_builtinScalarSettings)
        names.push_back(info.name);
    for (const MC_MapSettingInfo& info : MC_builtinMapSettings)
        names.push_back(info.name);
    return names;
}

std::vector<MC_SettingRecord> MC_defaultSettingRecords(uint8_t device_code, const uint8_t* record_key)
{
    MC_ScalarBlock scalars;
    MC_MapBlock maps;
    MC_defaultScalars(scalars);
    MC_defaultMaps(maps);
    std::vector<MC_SettingRecord> records;
    for (const MC_ScalarSettingInfo& info : MC_builtinScalarSettings) {
        uint32_t value;
        std::memcpy(&value, reinterpret_cast<const uint8_t*>(&scalars) + info.offset, sizeof value);
        uint8_t record[RA_SCALAR_RECORD_BYTES];
        RA_encodeScalarRecord(info.name, device_code, value, record_key, record);
        records.push_back({info.name, std::vector<uint8_t>(record, record + sizeof record)});
    }
    for (const MC_MapSettingInfo& info : MC_builtinMapSettings) {
        const uint8_t* place = reinterpret_cast<const uint8_t*>(&maps) + info.offset;
        const std::string text =
            info.reader == MC_MapReader::learning_table
                ? MC_formatLearningTable(*reinterpret_cast<const float(*)[MC_LEARNING_CELLS]>(place))
                : MC_formatProbMap(*reinterpret_cast<const MC_ProbMap*>(place));
        records.push_back({info.name, RA_encodeMapRecord(info.name, device_code, text.c_str(), record_key)});
    }
    return records;
}
