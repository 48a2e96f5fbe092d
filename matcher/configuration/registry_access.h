// Registry access (read only, HKEY_LOCAL_MACHINE): the toolkit key of the edition, its
// device-settings key "DSS" and the per-device keys ("%02X" of the device code).
#pragma once

#include <cstdint>

#include "matcher/configuration/key_material.h"
#include "matcher/frame/result_codes.h"

// Reference-counted start under the registry mutex: the first call opens the toolkit and
// device-settings keys (failure: 0x80040150, and the count is undone) and reads the key overrides.
mc_result RA_init();
// The last call closes both keys; without a matching start 0x45BA0001.
mc_result RA_terminate();

bool RA_intIsDevCodeKnown(uint8_t device_code);
// A scalar setting record for device code d: the per-device key, else the toolkit key (then the
// record's code must be 0). Absent in both: 0x80040152.
mc_result RA_getSettingForDevice(const char* name, uint8_t device_code, uint32_t* value);
// A map setting's text. Without a text buffer *length receives the text length (value length - 8,
// at least 0); a buffer smaller than that gives 0x8007007A and the length needed.
mc_result RA_getExtSettingForDevice(const char* name, uint8_t device_code, int32_t* length, char* text);
// The built-in XTEA key material of this edition (IV and enciphered instance key).
mc_result RA_getInitVecAndEncryptedInstKey(uint8_t (&iv)[16], uint8_t (&encrypted_key)[16]);
