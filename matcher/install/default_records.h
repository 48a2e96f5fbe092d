// The setting records an installation writes: the 26 scalar settings and the four maps with the
// library's built-in defaults, enciphered as the library reads them. Pure arithmetic.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "matcher/configuration/settings.h"

struct MC_SettingRecord {
    std::string name;           // the registry value's name ("MC_18", "MC_P1", ...)
    std::vector<uint8_t> bytes; // the enciphered record
};

// Map texts that the library's parser reads back into exactly these values.
std::string MC_formatProbMap(const MC_ProbMap& map);
std::string MC_formatLearningTable(const float (&table)[MC_LEARNING_CELLS]);

// The names of the 30 records, in setting-table order.
std::vector<std::string> MC_settingRecordNames();

// All 30 records for device code `device_code`, in setting-table order, under the 16-byte
// registry record key.
std::vector<MC_SettingRecord> MC_defaultSettingRecords(uint8_t device_code, const uint8_t* record_key);
