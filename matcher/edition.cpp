#include "matcher/edition.h"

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

uint32_t g_flags = 0;

}  // namespace

void TK_setEditionFlags(int edition_type)
{
    static const uint32_t kFlags[5] = {0, 3, 6, 8, 16};
    if (edition_type >= 0 && edition_type <= 4)
        g_flags = kFlags[edition_type];
}

uint32_t TK_editionFlags() { return g_flags; }

int TK_getEdition()
{
    if (g_flags & 1)
        return 1;
    if (g_flags & 8)
        return 3;
    if (g_flags & 4)
        return 4;
    if (g_flags & 16)
        return 5;
    return 0;
}

const TK_EditionColumn& TK_editionColumn() { return kColumns[TK_getEdition()]; }
const char* TK_getName() { return TK_editionColumn().short_name; }
bool TK_usesBuiltinXteaMaterial() { return (g_flags & 1) != 0; }
