// Editions of the toolkit: a process-wide flag word picks the column of the edition table whose
// registry keys the library reads.
#pragma once

#include <cstdint>

struct TK_EditionColumn {
    const char* short_name;
    const char* key_name;
    const char* settings_file_name;
    const char* toolkit_key;          // under HKEY_LOCAL_MACHINE
    const char* device_settings_key;  // the toolkit key's "DSS" subkey
    const char* settings_file_path;
};

// The edition type that HVMC_init selects (flags 3: edition 1, column 1).
constexpr int TK_LIBRARY_EDITION_TYPE = 1;

// Edition type 0 to 4 -> flags 0, 3, 6, 8, 16 (others leave the flags as they are).
void TK_setEditionFlags(int edition_type);
uint32_t TK_editionFlags();
// 1 for flag bit 0, else 3 for bit 3, 4 for bit 2, 5 for bit 4, else 0; the column likewise.
int TK_getEdition();
const char* TK_getName();
const TK_EditionColumn& TK_editionColumn();
// The column of an edition type, whatever the flags in force (registry reads before HVMC_init).
const TK_EditionColumn& TK_editionColumnOfType(int edition_type);
// Flag bit 0: the built-in XTEA key material is in use.
bool TK_usesBuiltinXteaMaterial();
