#include "identity_corpus.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "matcher/codec/codec.h"
#include "matcher/enrolment/enrol.h"
#include "matcher/identification/identify.h"
#include "matcher/verification/verify.h"
#include "verify_fingers.h"

namespace {

// FNV-1a over every output byte of a case.
class digest {
public:
    void add(const void* data, size_t size)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) {
            h_ ^= p[i];
            h_ *= 1099511628211ull;
        }
    }
    template <typename T>
    void add(const T& value)
    {
        add(&value, sizeof value);
    }
    std::string hex() const
    {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h_));
        return text;
    }

private:
    uint64_t h_ = 14695981039346656037ull;
};

std::string format(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* f, ...)
{
    char text[256];
    va_list args;
    va_start(args, f);
    std::vsnprintf(text, sizeof text, f, args);
    va_end(args);
    return text;
}

struct template_options {
    bool learned = false;      // views carry a learned value
    bool second_stage = false; // views and probe carry the second stage's data
    bool enciphered = false;   // TEA items
    uint8_t device = 0;
    int minutiae = 76;
};

bytes item(const finger& f, capture c, int32_t purpose, const template_options& t, unsigned salt)
{
    c.max_minutiae = t.minutiae;
    feature_options o;
    o.purpose = purpose;
    o.device = t.device;
    o.second_stage = t.second_stage;
    o.block4 = static_cast<uint8_t>(30 + salt % 60);
    o.set_byte = static_cast<uint8_t>(100 + salt % 120);
    if (purpose == 1 && t.learned) {
        o.learned = true;
        o.learned_byte = static_cast<uint8_t>(80 + salt % 150);
    }
    const feature_builder b = capture_features(f, c, o);
    return t.enciphered ? b.tea_item() : b.plain_item();
}

// The views of a template around one window: one view is the window itself; four views are
// small turns and shifts of it.
bytes template_of(const finger& f, const capture& window, int views, const template_options& t, unsigned salt)
{
    std::vector<bytes> items;
    for (int v = 0; v < views; ++v) {
        capture c = window;
        if (views > 1) {
            c.dx += (v % 2 ? 12 : -12);
            c.dy += (v / 2 ? 10 : -10);
            c.rotation_deg += v * 3 - 4.5;
            c.jitter_px = 1;
            c.jitter_deg = 3;
            c.seed = window.seed * 7 + 40 + v;
        }
        items.push_back(item(f, c, 1, t, salt + v));
    }
    return template_chain(items);
}

class corpus {
public:
    corpus(int32_t handle, identity_totals* totals) : handle_(handle), totals_(totals) {}

    std::vector<identity_line> lines;

    // One verification of a copy of `templ`; the copy is what learning writes into.
    void verify(const std::string& name, const bytes& templ, const bytes& probeItem, int32_t learn)
    {
        bytes t = templ;
        PF_FeatureRecord probe;
        digest d;
        const mc_result unpacked =
            PF_unpackFeaturesEx(probeItem.data(), probeItem.size(), nullptr, nullptr, &probe, nullptr, nullptr);
        d.add(unpacked);
        MC_MatchResult views[PF_MAX_VIEWS];
        MC_AlignmentRecord alignments[PF_MAX_VIEWS];
        std::memset(views, 0xA5, sizeof views);
        std::memset(alignments, 0xA5, sizeof alignments);
        MA_Decision decision;
        int32_t updated = -1, verified = -1;
        uint8_t authenticator[16];
        std::memset(authenticator, 0xA5, sizeof authenticator);
        mc_result r = unpacked;
        if (!mc_failed(unpacked))
            r = HVMC_intVerifyAgainstTemplate(probe, &updated, handle_, learn ? MA_KIND_VERIFY_LEARN : MA_KIND_VERIFY,
                                              static_cast<int32_t>(t.size()), t.data(), learn, 1, authenticator,
                                              views, alignments, &decision, &verified);
        int compared = 0;
        for (const MC_MatchResult& v : views) {
            uint32_t marker;
            std::memcpy(&marker, &v, sizeof marker);
            compared += marker != 0xA5A5A5A5u;
        }
        d.add(r);
        d.add(updated);
        d.add(verified);
        d.add(decision.verified);
        d.add(decision.category);
        d.add(decision.probability);
        d.add(views, sizeof views);
        d.add(alignments, sizeof alignments);
        d.add(authenticator, sizeof authenticator);
        d.add(t.data(), t.size());
        ++totals_->verifications;
        totals_->view_comparisons += compared;
        lines.push_back({name, d.hex(),
                         format("r=%08x v=%d c=%d n=%d s=%.7g", static_cast<uint32_t>(r), verified, decision.category,
                                compared, compared ? static_cast<double>(views[0].score) : 0.0)});
    }

    // One enrolment of four sets; returns the template (empty when none was made).
    bytes enrol(const std::string& name, uint32_t flags, const std::vector<bytes>& sets)
    {
        std::vector<const uint8_t*> pointers;
        for (const bytes& s : sets)
            pointers.push_back(s.data());
        bytes templ(4096, 0xCD);
        uint8_t authenticator[16];
        std::memset(authenticator, 0xA5, sizeof authenticator);
        int32_t created = -1;
        const mc_result r = HVMC_intGenerateRegFeatures(handle_, flags, static_cast<int32_t>(sets.size()),
                                                        static_cast<int32_t>(sets[0].size()), pointers.data(),
                                                        static_cast<int32_t>(templ.size()), templ.data(),
                                                        authenticator, &created);
        digest d;
        d.add(r);
        d.add(created);
        d.add(templ.data(), templ.size());
        d.add(authenticator, sizeof authenticator);
        ++totals_->enrolments;
        lines.push_back({name, d.hex(), format("r=%08x created=%d", static_cast<uint32_t>(r), created)});
        if (mc_failed(r) || created != 1)
            return {};
        templ.resize(PF_chainLength(templ.data()));
        return templ;
    }

    void identify(const std::string& name, const std::vector<bytes>& templates, const bytes& probe, int32_t allWanted,
                  int32_t population, int32_t hitsWanted)
    {
        std::vector<int32_t> lengths;
        std::vector<const uint8_t*> pointers;
        for (const bytes& t : templates) {
            lengths.push_back(static_cast<int32_t>(t.size()));
            pointers.push_back(t.data());
        }
        std::vector<MC_CandidateRecord> records(static_cast<size_t>(hitsWanted));
        int32_t found = -1;
        const mc_result r = HVMC_intIdentifyFeatures(handle_, allWanted, population,
                                                     static_cast<int32_t>(templates.size()), lengths.data(),
                                                     pointers.data(), static_cast<int32_t>(probe.size()), probe.data(),
                                                     hitsWanted, &found, records.data());
        digest d;
        d.add(r);
        d.add(found);
        for (const MC_CandidateRecord& c : records) {  // not the ticks: they are time
            d.add(c.category);
            d.add(c.probability);
            d.add(c.index);
        }
        ++totals_->identifications;
        totals_->candidates += static_cast<long>(templates.size());
        lines.push_back({name, d.hex(),
                         format("r=%08x found=%d best=%d", static_cast<uint32_t>(r), found, records[0].index)});
    }

private:
    int32_t handle_;
    identity_totals* totals_;
};

constexpr int kMinutiae[] = {20, 40, 60, 76};

// Devices 1 to 4 change the settings that steer the search; odd cases use them.
uint8_t device_of(unsigned i) { return i % 2 == 0 ? 0 : static_cast<uint8_t>(1 + (i / 2) % 4); }

capture probe_change(unsigned i, int variant)
{
    capture c;
    c.window_x = 30 + (i % 3) * 10;
    c.window_y = 35;
    c.seed = i * 4 + static_cast<unsigned>(variant) + 1;
    c.jitter_px = 1.5;
    c.jitter_deg = 4;
    c.drop = 0.15;
    switch (variant) {
    case 0:  // an ordinary second touch
        c.rotation_deg = static_cast<double>(i % 17) - 8;
        c.dx = static_cast<double>(i % 23) - 11;
        c.dy = static_cast<double>(i % 19) - 9;
        break;
    case 1:  // turned further and partly off the sensor
        c.rotation_deg = i % 2 ? 25 : -25;
        c.dx = 20;
        c.dy = -15;
        c.occlude_from_x = 260 + (i % 5) * 20;
        break;
    default:  // another finger: same kind of capture
        c.rotation_deg = static_cast<double>(i % 11) - 5;
        c.dx = 6;
        c.dy = -4;
        break;
    }
    return c;
}

void synthetic_verifications(corpus& k, int views, unsigned templates)
{
    for (unsigned i = 0; i < templates; ++i) {
        template_options t;
        t.minutiae = kMinutiae[i % 4];
        t.learned = (i / 4) % 2;
        t.device = device_of(i / 8);
        t.enciphered = (i / 16) % 3 == 1;
        t.second_stage = views == 4 && (t.device == 2 || (i / 8) % 2 == 0);
        const int32_t learn = (i / 32) % 2 ? 1 : static_cast<int32_t>((i / 4) % 2);
        const unsigned base = views * 100000u + i;
        const finger f = make_finger(base, t.minutiae * 8 / 5 + 4, 460, 320);
        capture window;
        window.window_x = 30 + (i % 3) * 10;
        window.window_y = 35;
        window.seed = i + 1;
        const bytes templ = template_of(f, window, views, t, i);
        for (int p = 0; p < 4; ++p) {
            const finger other = make_finger(base + 50000u * static_cast<unsigned>(p), t.minutiae * 8 / 5 + 4, 460, 320);
            const finger& source = p < 2 ? f : other;
            template_options pt = t;
            pt.enciphered = false;
            const bytes probe = item(source, probe_change(i, p), 2, pt, i + static_cast<unsigned>(p));
            k.verify(format("synthetic/%dv/%u/%s%d/m%d/d%d/l%d", views, i, p < 2 ? "mated" : "other", p, t.minutiae,
                            t.device, learn),
                     templ, probe, learn);
        }
    }
}

struct print {
    std::string name;
    finger original, mate;
};

void real_verifications(corpus& k, const std::vector<print>& prints)
{
    unsigned i = 0;
    for (size_t pi = 0; pi < prints.size(); ++pi) {
        const print& t = prints[pi];
        for (int wx = -1; wx <= 1; ++wx) {
            for (int wy = -1; wy <= 1; ++wy) {
                for (int m = 0; m < 3; ++m, ++i) {
                    capture window;
                    window.window_x = t.original.width / 2 - 200 + 60 * wx;
                    window.window_y = t.original.height / 2 - 125 + 40 * wy;
                    window.seed = i + 1;
                    for (int views : {1, 4}) {
                        template_options o;
                        o.minutiae = kMinutiae[m];
                        o.learned = (i + views) % 2;
                        o.device = device_of(i + static_cast<unsigned>(views));
                        o.second_stage = views == 4 && (o.device == 2 || i % 2 == 0);
                        const bytes templ = template_of(t.original, window, views, o, i);
                        template_options po = o;
                        for (int p = 0; p < 2 + static_cast<int>(prints.size()) - 1; ++p) {
                            capture c = window;
                            c.seed = i * 8 + static_cast<unsigned>(p) + 1;
                            const finger* source = &t.mate;
                            if (p == 1) {  // the mate, another window overlapping this one
                                c.window_x += 20;
                                c.window_y += 15;
                            } else if (p >= 2) {
                                source = &prints[(pi + static_cast<size_t>(p) - 1) % prints.size()].mate;
                            }
                            const bytes probe = item(*source, c, 2, po, i + static_cast<unsigned>(p));
                            for (int32_t learn = 0; learn <= 1; ++learn)
                                k.verify(format("real/%dv/%s/%d,%d/m%d/p%d/d%d/l%d", views, t.name.c_str(), wx, wy,
                                                o.minutiae, p, o.device, learn),
                                         templ, probe, learn);
                        }
                    }
                }
            }
        }
    }
}

// Enrolments of four impressions (one of them another finger's in some), then verifications of
// further impressions against what was enrolled.
std::vector<bytes> enrolments(corpus& k, unsigned count)
{
    static const uint32_t kFlags[] = {0x00000000u, 0x00000001u, 0x40000000u, 0x40000001u, 0x00000003u, 0x40000003u};
    std::vector<bytes> made;
    for (unsigned i = 0; i < count; ++i) {
        const uint8_t device = i % 3 == 2 ? 2 : (i % 5 == 1 ? 3 : 0);
        const int minutiae = kMinutiae[i % 4];
        const finger f = make_finger(700000 + i, minutiae * 8 / 5 + 4, 460, 320);
        const finger stray = make_finger(800000 + i, minutiae * 8 / 5 + 4, 460, 320);
        std::vector<bytes> sets;
        for (int n = 0; n < 4; ++n) {
            capture c = impression(n + static_cast<int>(i % 3), i * 10);
            c.max_minutiae = minutiae;
            feature_options o;
            o.purpose = 0;
            o.device = device;
            o.second_stage = device == 2;
            sets.push_back(capture_features(i % 4 == 3 && n == 2 ? stray : f, c, o).plain_item());
        }
        const uint32_t flags = kFlags[i % 6];
        const bytes templ = k.enrol(format("enrol/%u/m%d/d%d/f%08x", i, minutiae, device, flags), flags, sets);
        if (templ.empty())
            continue;
        made.push_back(templ);
        for (int p = 0; p < 3; ++p) {
            capture c = impression(4 + p, i * 10);
            c.max_minutiae = minutiae;
            template_options o;
            o.device = device;
            o.second_stage = device == 2;
            o.minutiae = minutiae;
            const bytes probe = item(p < 2 ? f : stray, c, 2, o, i + static_cast<unsigned>(p));
            k.verify(format("enrolled/%u/p%d/l%d", i, p, p == 0), templ, probe, p == 0);
        }
    }
    return made;
}

void identifications(corpus& k, const std::vector<bytes>& enrolled, unsigned count)
{
    for (unsigned i = 0; i < count; ++i) {
        std::vector<bytes> candidates;
        const int minutiae = kMinutiae[i % 3 + 1];
        const unsigned mated = i % 8;
        for (unsigned c = 0; c < 8; ++c) {
            const finger f = make_finger(900000 + i * 8 + c, minutiae * 8 / 5 + 4, 460, 320);
            capture window;
            window.window_x = 30;
            window.window_y = 35;
            window.seed = c + 1;
            template_options o;
            o.minutiae = minutiae;
            candidates.push_back(template_of(f, window, c % 3 == 0 ? 4 : 1, o, c));
        }
        for (size_t e = 0; e < 2 && !enrolled.empty(); ++e)
            candidates.push_back(enrolled[(i * 2 + e) % enrolled.size()]);
        const finger f = make_finger(900000 + i * 8 + mated, minutiae * 8 / 5 + 4, 460, 320);
        template_options o;
        o.minutiae = minutiae;
        const bytes probe = item(f, probe_change(i, 0), 2, o, i);
        const int32_t allWanted = i % 2;
        k.identify(format("identify/%u/m%d/a%d", i, minutiae, allWanted), candidates, probe, allWanted,
                   static_cast<int32_t>(candidates.size()), 3);
    }
}

}  // namespace

const std::vector<identity_device_setting>& identity_device_settings()
{
    static const std::vector<identity_device_setting> kSettings = {
        // Tight final pairing, a rotation limit, no early decision.
        {1, "MC_9", true, 1},      {1, "MC_22", false, 30},   {1, "MC_29", false, 100},
        // The second stage.
        {2, "MC_33", true, 0},     {2, "MC_32", true, 1},
        // Chance-score votes, no refinement, a seed vote floor, an overlap floor.
        {3, "MC_10", true, 1},     {3, "MC_12", true, 0},     {3, "MC_21", false, 2},
        {3, "MC_23", false, 12000}, {3, "MC_24", false, 0.2f},
        // Wider tolerances, a smaller structure radius.
        {4, "MC_16", false, 45},   {4, "MC_18", false, 9},    {4, "MC_19", false, 15},
        {4, "MC_13", false, 0.2f},
    };
    return kSettings;
}

std::vector<identity_line> run_identity_corpus(int32_t handle, const std::string& folder, identity_totals* totals)
{
    corpus k(handle, totals);
    synthetic_verifications(k, 1, 1200);
    synthetic_verifications(k, 4, 400);
    std::vector<print> prints;
    for (const char* name : {"card0001_01", "card0001_03", "card0002_01", "card0004_02"})
        prints.push_back(
            {name, read_xyt_finger(folder + "/" + name + ".xyt"), read_xyt_finger(folder + "/" + name + "_mate.xyt")});
    real_verifications(k, prints);
    const std::vector<bytes> enrolled = enrolments(k, 240);
    identifications(k, enrolled, 60);
    return k.lines;
}

std::string format_identity_line(const identity_line& line)
{
    return line.name + " " + line.digest + " " + line.summary;
}
