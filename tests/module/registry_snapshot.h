#pragma once
// Reads a registry subtree into sorted lines, so tests compare what is there with what should be.
#include <windows.h>

#include <string>
#include <vector>

// One line per key ("<path>") and per value ("<path>|<name>=<type>:<data>"), paths relative to
// the subtree's key; the default value is named "@". Empty when the key does not exist.
std::vector<std::wstring> registry_snapshot(HKEY root, const std::wstring& path);

bool registry_key_exists(HKEY root, const std::wstring& path);

// Deletes a key with its subtree (missing: nothing happens).
void registry_delete_tree(HKEY root, const std::wstring& path);

void registry_set_string(HKEY root, const std::wstring& path, const wchar_t* name, const std::wstring& value);
