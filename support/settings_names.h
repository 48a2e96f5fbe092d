// The names of the settings the plug-in reads and writes through the settings library.
#pragma once

namespace settings_names {

// Boolean numbers: above 0 on, below 0 off.
constexpr const wchar_t show_training_prompt[] = L"show_training_prompt";
constexpr const wchar_t is_personalmode[] = L"is_personalmode";
constexpr const wchar_t is_sensorstateactive[] = L"is_sensorstateactive";
constexpr const wchar_t show_complex_feedback[] = L"show_complex_feedback";
// Prefixes: the full name is the prefix immediately followed by a suffix.
constexpr const wchar_t balloon_counter_prefix[] = L"@balloon_counter::";      // + "TrainingPrompt"
constexpr const wchar_t lavatar_position_prefix[] = L"@lavatar_position::";    // + "IEFrame" or "FFFrame"
// Full file paths.
constexpr const wchar_t dontpromptlist_filename[] = L"dontpromptlist_filename";
constexpr const wchar_t quicklink_filename[] = L"quicklink_filename";

}  // namespace settings_names
