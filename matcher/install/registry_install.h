// Installing and removing the matcher's registry configuration under HKEY_LOCAL_MACHINE: the
// toolkit key of the library's edition, its device-settings key "DSS", the per-device key 00
// and the 30 setting records with the built-in defaults. A failure throws MC_InstallError with
// a text that names the key or value and the system's error.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

class MC_InstallError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes (or overwrites) the configuration, the records enciphered with `record_key` (16 bytes).
void MC_installSettings(const uint8_t* record_key);

// Deletes the 30 records, then each of the per-device key 00, "DSS" and the toolkit key that is
// left empty; anything else in them stays. False when there was nothing to remove.
bool MC_removeSettings();

// The toolkit key's path (for messages).
std::string MC_toolkitKeyPath();
