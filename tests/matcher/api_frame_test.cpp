// The library frame through the exports: initialisation, contexts and handles, the security
// level, the length functions and the legacy family's translation.
#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "api_fixture.h"
#include "feature_builder.h"

namespace {

using frame = hvhmatch_test;
using bare = hvhmatch_bare_test;

TEST_F(frame, VersionRecordUnderBothNames)
{
    HVMC_VersionInfo v{};
    EXPECT_EQ(dll.HVMC_getVersionInfo(&v), &v);
    EXPECT_EQ(v.major, 4);
    EXPECT_EQ(v.minor, 2);
    EXPECT_EQ(v.reserved, 0);
    EXPECT_EQ(v.build, 1135);
    EXPECT_EQ(reinterpret_cast<void*>(dll.MC_getVersionInfo), reinterpret_cast<void*>(dll.HVMC_getVersionInfo));
    EXPECT_EQ(dll.HVMC_getVersionInfo(nullptr), nullptr);
}

TEST_F(frame, EveryExportTestsTheInitCount)
{
    const uint8_t item[] = {0x2F, 0, 0, 0, 'o'};
    int32_t n = 0;
    double level = 0;
    HVMC_HANDLE handle = 123;
    const std::vector<std::pair<const char*, std::function<int32_t()>>> hvmc = {
        {"createContext", [&] { return dll.HVMC_createContext(&handle); }},
        {"closeContext", [&] { return dll.HVMC_closeContext(1); }},
        {"getSettings", [&] { return dll.HVMC_getSettings(&n); }},
        {"setSecurityLevel", [&] { return dll.HVMC_setSecurityLevel(1, 0.5); }},
        {"getSecurityLevel", [&] { return dll.HVMC_getSecurityLevel(1, &level); }},
        {"getFeaturesLen", [&] { return dll.HVMC_getFeaturesLen(1, 0, &n, &n); }},
    };
    for (const auto& [name, call] : hvmc)
        EXPECT_EQ(static_cast<uint32_t>(call()), 0x85BA0001u) << name;
    EXPECT_EQ(handle, 0);
    // The init count comes before the handle's place is looked at.
    EXPECT_EQ(static_cast<uint32_t>(dll.HVMC_createContext(nullptr)), 0x85BA0001u);
    EXPECT_EQ(dll.MC_createContext(nullptr), -1);
    EXPECT_EQ(static_cast<uint32_t>(dll.HVMC_terminate()), 0x45BA0001u);
    // These three do not need the library.
    EXPECT_EQ(dll.HVMC_getRealFeaturesLen(item), 5);
    EXPECT_NE(dll.HVMC_isValidTemplate(item), static_cast<int32_t>(0x85BA0001));

    const std::vector<std::pair<const char*, std::function<int32_t()>>> mc = {
        {"MC_createContext", [&] { return dll.MC_createContext(&handle); }},
        {"MC_closeContext", [&] { return dll.MC_closeContext(1); }},
        {"MC_getSettings", [&] { return dll.MC_getSettings(&n); }},
        {"MC_setSecurityLevel", [&] { return dll.MC_setSecurityLevel(1, 0.5); }},
        {"MC_getSecurityLevel", [&] { return dll.MC_getSecurityLevel(1, &level); }},
        {"MC_getFeaturesLen", [&] { return dll.MC_getFeaturesLen(1, 0, &n, &n); }},
    };
    for (const auto& [name, call] : mc)
        EXPECT_EQ(call(), -1) << name;
    EXPECT_EQ(dll.MC_terminate(), 1);
}

TEST_F(bare, InitNeedsTheToolkitKeys)
{
    EXPECT_EQ(static_cast<uint32_t>(dll.HVMC_init()), 0x80040150u);
    EXPECT_EQ(dll.MC_init(), -27);
    registry->create_keys();  // toolkit key and DSS are enough for init
    EXPECT_EQ(dll.HVMC_init(), 0);
}

TEST_F(frame, InitIsReferenceCounted)
{
    ASSERT_EQ(dll.HVMC_init(), 0);
    ASSERT_EQ(dll.HVMC_init(), 0);
    HVMC_HANDLE handle = 0;
    ASSERT_EQ(dll.HVMC_createContext(&handle), 0);
    EXPECT_NE(handle, 0);
    ASSERT_EQ(dll.HVMC_terminate(), 0);
    double level = 0;
    EXPECT_EQ(dll.HVMC_getSecurityLevel(handle, &level), 0);  // still open
    ASSERT_EQ(dll.HVMC_terminate(), 0);                       // the last stop closes it
    EXPECT_EQ(static_cast<uint32_t>(dll.HVMC_terminate()), 0x45BA0001u);
    ASSERT_EQ(dll.HVMC_init(), 0);
    EXPECT_EQ(static_cast<uint32_t>(dll.HVMC_closeContext(handle)), 0x85BA0011u);
}

TEST_F(frame, ContextsAndHandles)
{
    ASSERT_EQ(dll.HVMC_init(), 0);
    HVMC_HANDLE a = 0, b = 0;
    ASSERT_EQ(dll.HVMC_createContext(&a), 0);
    ASSERT_EQ(dll.HVMC_createContext(&b), 0);
    EXPECT_NE(a, b);
    double level = 0;
    ASSERT_EQ(dll.HVMC_getSecurityLevel(a, &level), 0);
    EXPECT_EQ(level, 0.0010000000474974513);
    EXPECT_EQ(dll.HVMC_getSecurityLevel(a, nullptr), 0);
    EXPECT_EQ(static_cast<uint32_t>(dll.HVMC_createContext(nullptr)), 0x80070057u);

    for (HVMC_HANDLE bad : {0, a ^ 4, b + 1, 0x7FFFFFFF})
        EXPECT_EQ(static_cast<uint32_t>(dll.HVMC_getSecurityLevel(bad, &level)), 0x85BA0011u) << bad;
    EXPECT_EQ(dll.HVMC_closeContext(a), 0);
    EXPECT_EQ(static_cast<uint32_t>(dll.HVMC_closeContext(a)), 0x85BA0011u);
    EXPECT_EQ(dll.MC_closeContext(a), -17);
    EXPECT_EQ(dll.MC_closeContext(b), 0);

    int32_t sets = 0;
    EXPECT_EQ(dll.HVMC_getSettings(&sets), 0);
    EXPECT_EQ(sets, 4);
    EXPECT_EQ(dll.HVMC_getSettings(nullptr), 0);
    EXPECT_EQ(dll.MC_getSettings(&sets), 0);
}

TEST_F(frame, SeveralThreadsAtOnce)
{
    ASSERT_EQ(dll.HVMC_init(), 0);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&failures] {
            for (int i = 0; i < 15; ++i) {
                HVMC_HANDLE h = 0;
                failures += dll.HVMC_init() != 0;
                failures += dll.HVMC_createContext(&h) != 0;
                failures += dll.HVMC_setSecurityLevel(h, 0.01) != 0;
                failures += dll.HVMC_closeContext(h) != 0;
                failures += dll.HVMC_terminate() != 0;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(dll.HVMC_terminate(), 0);
    EXPECT_EQ(static_cast<uint32_t>(dll.HVMC_terminate()), 0x45BA0001u);
}

TEST_F(frame, SecurityLevel)
{
    ASSERT_EQ(dll.HVMC_init(), 0);
    HVMC_HANDLE h = 0;
    ASSERT_EQ(dll.HVMC_createContext(&h), 0);
    // Out-of-range levels are refused before the handle is looked at; so are levels that single
    // precision holds only as 0 (a stored 0 would reject every probe, and fail every four-view
    // verification).
    for (double level : {0.0, -1.0, 100.0, 1e9, std::nan(""), 1e-50, 1e-46}) {
        EXPECT_EQ(static_cast<uint32_t>(dll.HVMC_setSecurityLevel(0, level)), 0x80070057u) << level;
        EXPECT_EQ(static_cast<uint32_t>(dll.HVMC_setSecurityLevel(h, level)), 0x80070057u) << level;
        double stored = 0;
        ASSERT_EQ(dll.HVMC_getSecurityLevel(h, &stored), 0);
        EXPECT_EQ(stored, static_cast<double>(0.001f)) << level;
    }
    struct level_case {
        double given;
        uint32_t result;
        double stored;
    };
    const level_case cases[] = {
        {5.0, 0x4007054F, 1.0},
        {1.0, 0, 1.0},
        {0.5, 0, 0.5},
        {0.3, 0, static_cast<double>(0.3f)},
        {99.9, 0x4007054F, 1.0},
        {1e-6, 0, static_cast<double>(1e-6f)},
        {1e-45, 0, static_cast<double>(1e-45f)},  // the smallest single, not 0
    };
    for (const level_case& c : cases) {
        EXPECT_EQ(static_cast<uint32_t>(dll.HVMC_setSecurityLevel(h, c.given)), c.result) << c.given;
        double level = 0;
        ASSERT_EQ(dll.HVMC_getSecurityLevel(h, &level), 0);
        EXPECT_EQ(level, c.stored) << c.given;
    }
    EXPECT_EQ(static_cast<uint32_t>(dll.HVMC_setSecurityLevel(0, 0.5)), 0x85BA0011u);
    EXPECT_EQ(dll.MC_setSecurityLevel(h, 5.0), 8);
    EXPECT_EQ(dll.MC_setSecurityLevel(h, 0.0), -2);
    double level = 0;
    EXPECT_EQ(dll.MC_getSecurityLevel(h, &level), 0);
    EXPECT_EQ(level, 1.0);
}

TEST_F(frame, FeaturesLength)
{
    ASSERT_EQ(dll.HVMC_init(), 0);
    struct length_case {
        uint32_t flags;
        int32_t recommended, minimum;
    };
    const length_case cases[] = {
        {0x40000000, 329, 229},              // single view: 29-byte blocks
        {0x40000001, 333, 233},              // with a learned value
        {0x00000000, 4 * 408, 4 * 308},      // bit 30 clear: four views, 108-byte blocks
        {0x40000002, 4 * 408, 4 * 308},      // bit 1: four views
        {0x40000003, 4 * 412, 4 * 312},
    };
    for (const length_case& c : cases) {
        int32_t recommended = 0, minimum = 0;
        ASSERT_EQ(dll.HVMC_getFeaturesLen(1, c.flags, &recommended, &minimum), 0) << std::hex << c.flags;
        EXPECT_EQ(recommended, c.recommended) << std::hex << c.flags;
        EXPECT_EQ(minimum, c.minimum) << std::hex << c.flags;
    }
    int32_t r = 7;
    EXPECT_EQ(static_cast<uint32_t>(dll.HVMC_getFeaturesLen(2, 0, &r, &r)), 0x85BA001Du);
    EXPECT_EQ(r, 7);
    for (int32_t purpose : {1, 2})
        EXPECT_EQ(static_cast<uint32_t>(dll.HVMC_getFeaturesLen(purpose, 0x00080000, &r, &r)), 0x80070057u);
    EXPECT_EQ(dll.HVMC_getFeaturesLen(1, 0, nullptr, nullptr), 0);
    EXPECT_EQ(dll.MC_getFeaturesLen(2, 0, &r, &r), -29);
}

TEST_F(frame, RealFeaturesLength)
{
    feature_builder a, b;
    a.spread(4).raw_tail({});
    bytes item(105, 0);
    item[0] = 0x00;
    item[1] = 0xA8;
    item[2] = 100;  // payload length 100
    item[104] = 'o';
    EXPECT_EQ(dll.HVMC_getRealFeaturesLen(item.data()), 105);
    EXPECT_EQ(dll.MC_GetRealFeaturesLen(item.data()), 105);
    EXPECT_EQ(dll.HVMC_getRealFeaturesLen(nullptr), 0);
    b.spread(9);
    const bytes chain = template_chain({a.plain_item(), b.tea_item(), a.plain_item()});
    EXPECT_EQ(dll.HVMC_getRealFeaturesLen(chain.data()), static_cast<int32_t>(chain.size()));
    // At most four items count.
    const bytes five = template_chain({item, item, item, item, item});
    EXPECT_EQ(dll.HVMC_getRealFeaturesLen(five.data()), 4 * 105);
}

}  // namespace
