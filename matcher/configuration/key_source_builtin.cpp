// Key source of builds without the registry (native fuzzing, codec tests): the built-in keys.
#include "matcher/configuration/key_material.h"

void MC_getKeySet(MC_KeySet& keys) { MC_builtinKeySet(keys); }

mc_result RA_getTemplateKeyValues(PF_KeyMaterial& material)
{
    MC_builtinTeaMaterial(material);
    return MC_OK;
}
