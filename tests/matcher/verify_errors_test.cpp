// Bad calls and bad templates: each gives its result code (and the legacy integer), never a
// crash, and no call that fails leaves a positive decision behind.
#include <functional>

#include "verify_support.h"

namespace {

constexpr HVMC_RESULT code(uint32_t bits) { return static_cast<HVMC_RESULT>(bits); }

class verify_errors : public verify_fixture {
protected:
    const finger f = make_finger(81, 40);
    const bytes templ_good = view_item(f, {});
    const bytes probe_good = probe_item(f, {});
};

struct call {
    HVMC_HANDLE handle;
    bytes templ;
    int32_t templ_length;
    bool templ_null = false;
    bytes probe;
    int32_t probe_length;
    bool probe_null = false;
    bool verified_null = false;
};

struct error_case {
    const char* name;
    std::function<void(call&)> spoil;
    HVMC_RESULT expected;
    int32_t legacy;
};

void set16(bytes& b, size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

bytes chain(const bytes& item, int count)
{
    bytes out;
    for (int i = 0; i < count; ++i) {
        bytes it = item;
        if (i + 1 < count)
            it[1] = static_cast<uint8_t>(it[1] | 0x10);
        out.insert(out.end(), it.begin(), it.end());
    }
    return out;
}

TEST_F(verify_errors, each_bad_call_gives_its_code)
{
    const bytes tea_view = capture_features(f, {}, {1}).tea_item();
    const error_case kCases[] = {
        {"feature set missing", [](call& c) { c.probe_null = true; }, code(0x80070057), -2},
        {"verified flag missing", [](call& c) { c.verified_null = true; }, code(0x80070057), -2},
        {"feature set one byte short", [](call& c) { c.probe_length -= 1; }, code(0x85BA0010), -16},
        {"feature set shorter than a header", [](call& c) { c.probe_length = 3; }, code(0x85BA0010), -16},
        {"feature set length negative", [](call& c) { c.probe_length = -5; }, code(0x85BA0010), -16},
        {"handle not a context", [](call& c) { c.handle = 0x1234; }, code(0x85BA0011), -17},
        {"handle zero", [](call& c) { c.handle = 0; }, code(0x85BA0011), -17},
        {"template missing", [](call& c) { c.templ_null = true; }, code(0x80070057), -2},
        {"template one byte short", [](call& c) { c.templ_length -= 1; }, code(0x85BA0010), -16},
        {"template length zero", [](call& c) { c.templ_length = 0; }, code(0x85BA0010), -16},
        {"template length negative", [](call& c) { c.templ_length = -1; }, code(0x85BA0010), -16},
        {"five views", [this](call& c) { c.templ = chain(templ_good, 5); c.templ_length = static_cast<int32_t>(c.templ.size()); },
         code(0x80070057), -2},
        {"second view beyond the length",
         [this](call& c) {
             c.templ = chain(templ_good, 2);
             c.templ_length = static_cast<int32_t>(c.templ.size() - 1);
         },
         code(0x85BA0010), -16},
        {"continuation flag without a next view",
         [this](call& c) {
             c.templ = chain(templ_good, 2);
             c.templ_length = static_cast<int32_t>(templ_good.size());
         },
         code(0x85BA0010), -16},
        {"view length word beyond the buffer",
         [](call& c) { set16(c.templ, 2, 0xFFF0); }, code(0x85BA0010), -16},
        {"probe meant for registration",
         [this](call& c) {
             c.probe = view_item(f, {});
             c.probe_length = static_cast<int32_t>(c.probe.size());
         },
         code(0x80070057), -2},
        {"template view meant for verification",
         [this](call& c) {
             c.templ = probe_item(f, {});
             c.templ_length = static_cast<int32_t>(c.templ.size());
         },
         code(0x80070057), -2},
        {"view of an unknown purpose",
         [](call& c) { c.templ[4 + 1] = 7; }, code(0x85BA0020), -32},
        {"enciphered view without its trailer",
         [tea_view](call& c) {
             c.templ = tea_view;
             c.templ.back() = 'x';
             c.templ_length = static_cast<int32_t>(c.templ.size());
         },
         code(0x8007007A), -11},
        {"enciphered view that deciphers to nothing plausible",
         [tea_view](call& c) {
             c.templ = tea_view;
             for (size_t i = 4; i < 12; ++i)
                 c.templ[i] = static_cast<uint8_t>(c.templ[i] ^ 0x5A);
             c.templ_length = static_cast<int32_t>(c.templ.size());
         },
         code(0x85BA0020), -32},
    };
    for (const error_case& k : kCases) {
        SCOPED_TRACE(k.name);
        for (int legacy = 0; legacy < 2; ++legacy) {
            call c{handle, templ_good, static_cast<int32_t>(templ_good.size()), false,
                   probe_good, static_cast<int32_t>(probe_good.size())};
            k.spoil(c);
            int32_t verified = 1, category = 77, updated = 77;
            double probability = 77;
            uint8_t* t = c.templ_null ? nullptr : c.templ.data();
            const uint8_t* p = c.probe_null ? nullptr : c.probe.data();
            int32_t* v = c.verified_null ? nullptr : &verified;
            if (legacy) {
                EXPECT_EQ(api.MC_verifyFeatures(c.handle, c.templ_length, t, c.probe_length, p, 0, &updated, nullptr,
                                                &category, v),
                          k.legacy);
            } else {
                EXPECT_EQ(api.HVMC_verifyFeaturesEx(c.handle, c.templ_length, t, c.probe_length, p, 0, &updated,
                                                    nullptr, &category, &probability, v),
                          k.expected);
                EXPECT_EQ(probability, 77);
            }
            EXPECT_EQ(category, 77);
            if (!c.verified_null) {
                EXPECT_EQ(verified, 0);
            }
        }
    }
}

TEST_F(verify_errors, minutiae_far_beyond_the_grid_are_harmless)
{
    // x is a running sum of deltas of up to 1023: 76 of them reach far beyond the grid.
    feature_builder far_view, far_probe;
    far_view.purpose(1);
    far_probe.purpose(2);
    for (int i = 0; i < 76; ++i) {
        const int x = 5 + 1023 * i, y = (i * 37) % 500;
        far_view.add(x, y, static_cast<uint8_t>(i * 7));
        far_probe.add(x, (y + 3) % 500, static_cast<uint8_t>(i * 7 + 1));
    }
    bytes far_templ = far_view.plain_item();
    const bytes probe = far_probe.plain_item();
    bytes near_templ = templ_good;
    for (bytes* t : {&far_templ, &near_templ}) {
        const verify_outcome o = verify(*t, probe);
        EXPECT_EQ(o.result, 0);
        EXPECT_TRUE(o.verified == 0 || o.verified == 1);
    }
    const verify_outcome o = verify(far_templ, probe_good);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.verified, 0);
}

TEST_F(verify_errors, failed_verification_clears_the_verified_flag)
{
    bytes templ = templ_good;
    int32_t verified = 1;
    EXPECT_EQ(api.HVMC_verifyFeaturesEx(0x1234, static_cast<int32_t>(templ.size()), templ.data(),
                                        static_cast<int32_t>(probe_good.size()), probe_good.data(), 0, nullptr,
                                        nullptr, nullptr, nullptr, &verified),
              code(0x85BA0011));
    EXPECT_EQ(verified, 0);
}

TEST_F(verify_errors, library_not_initialised)
{
    ASSERT_EQ(dll.HVMC_closeContext(handle), 0);
    handle = 0;
    ASSERT_EQ(dll.HVMC_terminate(), 0);
    bytes templ = templ_good;
    int32_t verified = 1;
    EXPECT_EQ(api.HVMC_verifyFeaturesEx(1, static_cast<int32_t>(templ.size()), templ.data(),
                                        static_cast<int32_t>(probe_good.size()), probe_good.data(), 0, nullptr,
                                        nullptr, nullptr, nullptr, &verified),
              code(0x85BA0001));
    EXPECT_EQ(api.MC_verifyFeatures(1, static_cast<int32_t>(templ.size()), templ.data(),
                                    static_cast<int32_t>(probe_good.size()), probe_good.data(), 0, nullptr, nullptr,
                                    nullptr, &verified),
              -1);
    ASSERT_EQ(dll.HVMC_init(), 0);  // TearDown terminates once more
}

TEST_F(verify_errors, closed_context_no_longer_verifies)
{
    bytes templ = templ_good;
    const HVMC_HANDLE closed = handle;
    ASSERT_EQ(dll.HVMC_closeContext(handle), 0);
    handle = 0;
    int32_t verified = 1;
    EXPECT_EQ(api.HVMC_verifyFeaturesEx(closed, static_cast<int32_t>(templ.size()), templ.data(),
                                        static_cast<int32_t>(probe_good.size()), probe_good.data(), 0, nullptr,
                                        nullptr, nullptr, nullptr, &verified),
              code(0x85BA0011));
}

}  // namespace
