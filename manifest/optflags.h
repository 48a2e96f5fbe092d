// Option-flag keywords of the process, class and caption entries of a manifest.
#pragma once

#include <cstdint>
#include <map>
#include <string>

enum optflag_t : int32_t {
    optflag_skip = 1,
    optflag_nocom = 2,
    optflag_noacc = 4,
    optflag_first = 8,
    optflag_dialog = 32,
    optflag_edit = 64,
    optflag_protected = 128,
    optflag_button = 256,
    optflag_nochildren = 512,
    optflag_runtimer = 1024,
};

// Keyword to bit, compared bytewise; built once per process.
const std::map<std::string, int32_t>& s_optflags();

// The bit of a keyword; 0 for a word that is not in the table.
int32_t optflag_bit(const std::string& keyword);
