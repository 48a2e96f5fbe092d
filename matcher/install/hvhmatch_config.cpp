// hvhmatch_config: writes or removes the matcher's registry configuration, as an installation
// runs it (a 32-bit process, so the keys land where the library reads them).
//
//   hvhmatch_config install   the toolkit key, "DSS", "DSS\00" and all 30 settings (defaults)
//   hvhmatch_config remove    the 30 settings and the keys they leave empty
//
// Exit status: 0 done, 1 failed (with a message), 2 wrong usage.
#include <cstdio>
#include <cstring>
#include <exception>

#include "matcher/configuration/key_material.h"
#include "matcher/install/registry_install.h"

namespace {

int usage()
{
    std::fprintf(stderr, "usage: hvhmatch_config install | remove\n");
    return 2;
}

// The keys in force, wiped when done with.
struct key_set_holder {
    MC_KeySet keys;
    key_set_holder() { MC_getKeySet(keys); }
    ~key_set_holder() { std::memset(&keys, 0, sizeof keys); }
};

int install_settings()
{
    // The records are enciphered with the key the library reads them with: the built-in one, or
    // its replacement under the toolkit key.
    const key_set_holder holder;
    const MC_KeySet& keys = holder.keys;
    if (mc_failed(keys.key_status(MC_KeyId::registry_records))) {
        std::fprintf(stderr,
                     "hvhmatch_config: the value %s under %s does not hold a usable key (16 bytes); nothing written\n",
                     MC_keyInfo(MC_KeyId::registry_records).override_value, MC_toolkitKeyPath().c_str());
        return 1;
    }
    MC_installSettings(keys.key(MC_KeyId::registry_records));
    std::printf("hvhmatch_config: matcher settings installed under %s\n", MC_toolkitKeyPath().c_str());
    return 0;
}

int remove_settings()
{
    if (MC_removeSettings())
        std::printf("hvhmatch_config: matcher settings removed from %s\n", MC_toolkitKeyPath().c_str());
    else
        std::printf("hvhmatch_config: no matcher settings under %s\n", MC_toolkitKeyPath().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return usage();
    try {
        if (std::strcmp(argv[1], "install") == 0)
            return install_settings();
        if (std::strcmp(argv[1], "remove") == 0)
            return remove_settings();
        return usage();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hvhmatch_config: %s\n", e.what());
        return 1;
    }
}
