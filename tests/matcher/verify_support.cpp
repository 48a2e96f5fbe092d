#include "verify_support.h"

#include <cstdio>
#include <cstdlib>

namespace {

template <typename F>
void bind(const hvhmatch_dll& dll, F& slot, const char* name)
{
    slot = reinterpret_cast<F>(reinterpret_cast<void*>(dll.find(name)));
    if (!slot) {
        std::fprintf(stderr, "hvHMatch.dll lacks the export %s\n", name);
        std::abort();
    }
}

}  // namespace

const verify_exports& verify_exports::get()
{
    static const verify_exports exports = [] {
        const hvhmatch_dll& dll = hvhmatch_dll::get();
        verify_exports e{};
        bind(dll, e.HVMC_verifyFeaturesEx, "HVMC_verifyFeaturesEx");
        bind(dll, e.MC_verifyFeaturesEx, "MC_verifyFeaturesEx");
        bind(dll, e.MC_verifyFeatures, "MC_verifyFeatures");
        return e;
    }();
    return exports;
}

void verify_fixture::SetUp()
{
    registry.install_defaults();
    ASSERT_EQ(dll.HVMC_init(), 0);
    new_context();
}

void verify_fixture::TearDown()
{
    if (handle)
        dll.HVMC_closeContext(handle);
    dll.HVMC_terminate();
}

void verify_fixture::new_context()
{
    if (handle) {
        ASSERT_EQ(dll.HVMC_closeContext(handle), 0);
    }
    handle = 0;
    ASSERT_EQ(dll.HVMC_createContext(&handle), 0);
}

verify_outcome verify_fixture::verify(bytes& templ, const bytes& probe, int32_t learn)
{
    return verify(templ, static_cast<int32_t>(templ.size()), probe, learn);
}

verify_outcome verify_fixture::verify(bytes& templ, int32_t templ_length, const bytes& probe, int32_t learn)
{
    verify_outcome o;
    o.result = api.HVMC_verifyFeaturesEx(handle, templ_length, templ.data(), static_cast<int32_t>(probe.size()),
                                         probe.data(), learn, &o.updated, o.authenticator, &o.category,
                                         &o.probability, &o.verified);
    return o;
}

bytes view_item(const finger& f, const capture& c, feature_options o)
{
    o.purpose = 1;
    return capture_features(f, c, o).plain_item();
}

bytes probe_item(const finger& f, const capture& c, feature_options o)
{
    o.purpose = 2;
    return capture_features(f, c, o).plain_item();
}
