#include "hvhmatch_dll.h"

#include <cstdio>
#include <cstdlib>

namespace {

template <typename F>
void bind(HMODULE module, F& slot, const char* name)
{
    slot = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    if (slot == nullptr) {
        std::fprintf(stderr, "hvHMatch.dll lacks the export %s\n", name);
        std::abort();
    }
}

hvhmatch_dll load()
{
    hvhmatch_dll dll;
    dll.module = LoadLibraryW(L"hvHMatch.dll");
    if (dll.module == nullptr) {
        std::fprintf(stderr, "cannot load hvHMatch.dll (error %lu)\n", GetLastError());
        std::abort();
    }
#define HVHMATCH_EXPORT(name) bind(dll.module, dll.name, #name);
    HVHMATCH_EXPORT(HVMC_getVersionInfo)
    HVHMATCH_EXPORT(HVMC_init)
    HVHMATCH_EXPORT(HVMC_terminate)
    HVHMATCH_EXPORT(HVMC_createContext)
    HVHMATCH_EXPORT(HVMC_closeContext)
    HVHMATCH_EXPORT(HVMC_getSettings)
    HVHMATCH_EXPORT(HVMC_setSecurityLevel)
    HVHMATCH_EXPORT(HVMC_getSecurityLevel)
    HVHMATCH_EXPORT(HVMC_getFeaturesLen)
    HVHMATCH_EXPORT(HVMC_getRealFeaturesLen)
    HVHMATCH_EXPORT(HVMC_isValidTemplate)
    HVHMATCH_EXPORT(MC_getVersionInfo)
    HVHMATCH_EXPORT(MC_init)
    HVHMATCH_EXPORT(MC_terminate)
    HVHMATCH_EXPORT(MC_createContext)
    HVHMATCH_EXPORT(MC_closeContext)
    HVHMATCH_EXPORT(MC_getSettings)
    HVHMATCH_EXPORT(MC_setSecurityLevel)
    HVHMATCH_EXPORT(MC_getSecurityLevel)
    HVHMATCH_EXPORT(MC_getFeaturesLen)
    HVHMATCH_EXPORT(MC_GetRealFeaturesLen)
    HVHMATCH_EXPORT(MC_IsValidTemplate)
#undef HVHMATCH_EXPORT
    return dll;
}

}  // namespace

const hvhmatch_dll& hvhmatch_dll::get()
{
    static const hvhmatch_dll dll = load();
    return dll;
}
