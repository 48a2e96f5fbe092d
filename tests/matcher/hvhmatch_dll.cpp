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
#define HVHMATCH_BIND(name) bind(dll.module, dll.name, #name);
    HVHMATCH_EXPORTS(HVHMATCH_BIND)
#undef HVHMATCH_BIND
    return dll;
}

}  // namespace

const hvhmatch_dll& hvhmatch_dll::get()
{
    static const hvhmatch_dll dll = load();
    return dll;
}
