// HVMC_isValidTemplate and its legacy namesake on feature sets and templates built here.
#include <cstring>

#include "api_fixture.h"
#include "feature_builder.h"

namespace {

using templates = hvhmatch_bare_test;

TEST_F(templates, ValidItemsOfEveryCipher)
{
    feature_builder b;
    b.spread(20).learned_block(80).block(7, {4, 2, 0, 4, 111, 1});
    const uint8_t iv[8] = {3, 1, 4, 1, 5, 9, 2, 6};
    feature_builder old;
    old.kind(2).spread(6).flags(0x002F);
    for (const bytes& item : {b.plain_item(), b.tea_item(), b.xtea_item(iv), old.plain_item(),
                              template_chain({b.tea_item(), b.plain_item()})}) {
        EXPECT_EQ(dll.HVMC_isValidTemplate(item.data()), 0);
        EXPECT_EQ(dll.MC_IsValidTemplate(item.data()), 0);
    }
    // Also while the library runs, with the registry's key material in place.
    registry->install_defaults();
    ASSERT_EQ(dll.HVMC_init(), 0);
    EXPECT_EQ(dll.HVMC_isValidTemplate(b.tea_item().data()), 0);
}

TEST_F(templates, InvalidItems)
{
    feature_builder kind5, many;
    kind5.kind(5).spread(3);
    many.spread(3).count_byte(77);
    feature_builder good;
    good.spread(5);
    bytes no_trailer = good.tea_item();
    no_trailer.back() = 0;
    bytes implausible = good.tea_item();
    implausible[5] ^= 0x40;  // first payload byte: kind and more change

    struct invalid {
        const char* what;
        bytes item;
        uint32_t code;
        int32_t legacy;
    };
    const invalid cases[] = {
        {"kind 5", kind5.plain_item(), 0x85BA0020, -32},
        {"77 minutiae", many.plain_item(), 0x85BA0020, -32},
        {"enciphered without trailer", no_trailer, 0x8007007A, -11},
        {"deciphers to nothing plausible", implausible, 0x85BA0020, -32},
    };
    for (const invalid& c : cases) {
        EXPECT_EQ(static_cast<uint32_t>(dll.HVMC_isValidTemplate(c.item.data())), c.code) << c.what;
        EXPECT_EQ(dll.MC_IsValidTemplate(c.item.data()), c.legacy) << c.what;
    }
    EXPECT_EQ(static_cast<uint32_t>(dll.HVMC_isValidTemplate(nullptr)), 0x80070057u);
}

TEST_F(templates, RegistryKeyMaterialAndOverrides)
{
    registry->install_defaults();
    feature_builder b;
    b.spread(12);
    PF_KeyMaterial installed;
    std::memset(&installed, 0x3C, sizeof installed);
    const bytes under_installed = b.tea_item(installed);
    EXPECT_EQ(static_cast<uint32_t>(dll.HVMC_isValidTemplate(under_installed.data())), 0x85BA0020u);

    // "FT_1"/"FT_2" under the toolkit key: tried after the built-in material.
    registry->set_raw("FT_1", bytes(installed.encrypted_key, installed.encrypted_key + 16), matcher_registry::toolkit);
    registry->set_raw("FT_2", bytes(installed.key_iv, installed.key_iv + 16), matcher_registry::toolkit);
    EXPECT_EQ(dll.HVMC_isValidTemplate(under_installed.data()), 0);
    ASSERT_EQ(dll.HVMC_init(), 0);
    EXPECT_EQ(dll.HVMC_isValidTemplate(under_installed.data()), 0);
    EXPECT_EQ(dll.HVMC_isValidTemplate(b.tea_item().data()), 0);
    ASSERT_EQ(dll.HVMC_terminate(), 0);

    // A value of the wrong size is a bad record.
    registry->set_raw("FT_2", bytes(15, 1), matcher_registry::toolkit);
    EXPECT_EQ(static_cast<uint32_t>(dll.HVMC_isValidTemplate(under_installed.data())), 0x85BA0009u);
    registry->remove_value("FT_2", matcher_registry::toolkit);

    // A built-in key replaced by a toolkit value: items under the built-in one no longer open.
    registry->set_raw("KeyTeaMask", bytes(16, 0x11), matcher_registry::toolkit);
    EXPECT_EQ(static_cast<uint32_t>(dll.HVMC_isValidTemplate(b.tea_item().data())), 0x85BA0020u);
    registry->set_raw("KeyTeaMask", bytes(15, 0x11), matcher_registry::toolkit);
    EXPECT_EQ(static_cast<uint32_t>(dll.HVMC_isValidTemplate(b.tea_item().data())), 0x85BA0009u);
    registry->remove_value("KeyTeaMask", matcher_registry::toolkit);
    EXPECT_EQ(dll.HVMC_isValidTemplate(b.tea_item().data()), 0);
}

}  // namespace
