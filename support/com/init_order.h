#pragma once
// Order of the plug-in's static initialisers. GCC runs objects marked HV_INIT_STEP(n) in rising n,
// across all translation units, before every unmarked one, and destroys them in reverse order at
// process exit (after DllMain's process detach). Mark each process-wide object with its step:
//
//   std::map<std::wstring, int> g_quicklinkKeywords HV_INIT_STEP(HV_STEP_QUICKLINK_KEYWORDS) = {...};
//
// Step 12, the module object, comes last, so tracing works in every DllMain call and in every
// object's constructor and destructor.

#define HV_STEP_OPTFLAGS             1   // option-flag keyword map s_optflags
#define HV_STEP_WINDOWFINDER_IE8     2   // the window finder's copy of the browser-version flag
#define HV_STEP_ENUM_TAGS            3   // tag list s_aesEnumTags
#define HV_STEP_MANIFEST_VERSION     4   // manifest version text s_manifestversion
#define HV_STEP_DONTPROMPT_KINDS     5   // don't-prompt line-kind map
#define HV_STEP_DONTPROMPT_LOCK      6   // g_csDontPromptFile
#define HV_STEP_QUICKLINK_KEYWORDS   7   // g_quicklinkKeywords
#define HV_STEP_IS_IE8               8   // g_fIsIE8 := is_ie8()
#define HV_STEP_TRACE_CONFIG_LOCK    9   // the tracer's configuration lock
#define HV_STEP_TRACE_STORAGE       10   // the cached trace output storage
#define HV_STEP_TRACER              11   // the tracer
#define HV_STEP_MODULE              12   // g_PluginModule

#define HV_INIT_STEP(step) __attribute__((init_priority(1000 + 10 * (step))))
