#include "matcher/configuration/edition.h"

namespace {

const TK_EditionColumn kColumns[6] = {
    {"BioKitA", "bio_kit_a", "bio_kit_a.ini", "software\\Halvorn\\bio_kit_a", "software\\Halvorn\\bio_kit_a\\DSS",
     "Halvorn\\bio_kit_a"},
    {"BioKitB", "bio_kit_b", "bio_kit_b.ini", "software\\Halvorn\\bio_kit_b", "software\\Halvorn\\bio_kit_b\\DSS",
     "Halvorn\\bio_kit_b"},
    {"BioKitC", "bio_kit_c", "bio_kit_c.ini", "software\\Halvorn\\bio_kit_c", "software\\Halvorn\\bio_kit_c\\DSS",
     "Halvorn\\bio_kit_c"},
    {"BioKitD", "bio_kit_d", "bio_kit_d.ini", "software\\Halvorn\\bio_kit_d", "software\\Halvorn\\bio_kit_d\\DSS",
     "Halvorn\\bio_kit_d"},
    {"BioKitE", "bio_kit_e", "bio_kit_e.ini", "software\\Halvorn\\bio_kit_e", "software\\Halvorn\\bio_kit_e\\DSS",
     "Halvorn\\bio_kit_e"},
    {"BioKitF", "bio_kit_f", "bio_kit_f.ini", "software\\Halvorn\\bio_kit_f", "software\\Halvorn\\bio_kit_f\\DSS",
     "Halvorn\\bio_kit_f"},
};

const uint32_t kFlags[5] = {0, 3, 6, 8, 16};

uint32_t g_flags = 0;

int edition_of(uint32_t flags)
{
    if (flags & 1)
        return 1;
    if (flags & 8)
        return 3;
    if (flags & 4)
        return 4;
    if (flags & 16)
        return 5;
    return 0;
}

}  // namespace

void TK_setEditionFlags(int edition_type)
{
    if (edition_type >= 0 && edition_type <= 4)
        g_flags = kFlags[edition_type];
}

uint32_t TK_editionFlags() { return g_flags; }

int TK_getEdition() { return edition_of(g_flags); }

const TK_EditionColumn& TK_editionColumn() { return kColumns[TK_getEdition()]; }

const TK_EditionColumn& TK_editionColumnOfType(int edition_type)
{
    return kColumns[edition_type >= 0 && edition_type <= 4 ? edition_of(kFlags[edition_type]) : 0];
}
const char* TK_getName() { return TK_editionColumn().short_name; }
bool TK_usesBuiltinXteaMaterial() { return (g_flags & 1) != 0; }
