// Writes the seed corpora of the fuzz targets from the tests' own fixtures: feature items built
// as the codec tests build them, the map texts and records the installer writes, the sample
// manifests and the quick-link files of the tests. Run by `tools/fuzz.sh seeds`; the output is
// kept under tests/fuzz/corpus/<target>/seed-*.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "agent/message_keys.h"
#include "agent/notices.h"
#include "feature_builder.h"
#include "matcher/codec/codec.h"
#include "matcher/configuration/key_material.h"
#include "matcher/configuration/registry_records.h"
#include "tests/agent/sample_fillin.h"
#include "tests/manifest/sample_manifests.h"
#include "tests/standins/agent/lookup_cache_image.h"

namespace {

namespace fs = std::filesystem;

fs::path g_root;

void write_seed(const char* target, const std::string& name, const void* data, size_t size)
{
    const fs::path folder = g_root / target;
    fs::create_directories(folder);
    std::ofstream out(folder / ("seed-" + name), std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void write_seed(const char* target, const std::string& name, const bytes& data)
{
    write_seed(target, name, data.data(), data.size());
}

void write_seed(const char* target, const std::string& name, const std::string& text)
{
    write_seed(target, name, text.data(), text.size());
}

// --- templates ---

void template_seeds()
{
    const char* target = "template_codec";
    const uint8_t iv[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (int kind : {0, 1, 2, 3, 4, 7}) {
        feature_builder b;
        b.kind(kind).spread(kind == 1 ? 30 : 12, static_cast<unsigned>(kind + 1));
        write_seed(target, "plain-kind" + std::to_string(kind), b.plain_item());
    }
    {
        // Every minutia encoding: long x deltas, 9-bit y.
        feature_builder b;
        b.add(5, 20, 0).add(27 + 5, 272, 10).add(0x212 + 32, 255, 200).add(600, 511, 255, 0xE0, 255);
        b.learned_block(100);
        write_seed(target, "minutia-encodings", b.plain_item());
    }
    {
        // Every block type the decoder knows, and one it does not.
        feature_builder b;
        b.add(10, 10, 0, 0, 200).add(20, 20, 0, 0, 100).add(30, 30, 0, 0, 100);
        b.learned_block(100);
        bytes values(76, 0);
        values[1] = 240;
        values[2] = 120;
        b.block(3, values).block(4, {7}).block(5, {1, 2, 3}).block(2, {2, 0xAA, 0xBB}).block(6, {9});
        b.block(7, {4, 2, 0, 4, 111, 1}).block(8, {3}).block(10, {5, 0, 0, 0}).block(9, {1, 2, 3, 4});
        write_seed(target, "all-blocks", b.plain_item());
    }
    {
        feature_builder b;
        b.kind(2).old_learned_byte(true).spread(6).flags(0x002F).raw_tail(bytes(16, 0));
        write_seed(target, "older-layout", b.plain_item());
        feature_builder t;
        t.kind(2).spread(6).flags(0x0030);
        write_seed(target, "older-layout-tea", t.tea_item());
    }
    {
        feature_builder b;
        b.spread(12, 3).learned_block(40);
        write_seed(target, "tea", b.tea_item());
        write_seed(target, "xtea", b.xtea_item(iv));
        feature_builder c;
        c.spread(20, 5).block(7, {4, 2, 0, 4, 111, 1});
        write_seed(target, "chain-2", template_chain({b.plain_item(), c.tea_item()}));
        write_seed(target, "chain-4", template_chain({b.tea_item(), c.plain_item(), b.xtea_item(iv), c.tea_item()}));
    }
    {
        // A four-view registration template as the library packs it.
        PF_FeatureRecord views[4];
        const PF_FeatureRecord* records[4];
        float learned[4];
        const float* learned_of[4];
        for (int i = 0; i < 4; ++i) {
            feature_builder b;
            b.purpose(1).spread(25 + 5 * i, static_cast<unsigned>(10 + i));
            const bytes item = b.plain_item();
            PF_unpackFeatures(item.data(), item.size(), nullptr, &views[i], nullptr, nullptr);
            views[i].learned = 1;
            learned[i] = 0.25f * static_cast<float>(i + 1) - 0.01f;
            records[i] = &views[i];
            learned_of[i] = &learned[i];
        }
        bytes packed(4 * 1200);
        if (PF_packMultiTemplateFeatures(4, records, learned_of, static_cast<int32_t>(packed.size()), nullptr,
                                         packed.data()) == 0) {
            packed.resize(PF_chainLength(packed.data()));
            write_seed(target, "packed-4-views", packed);
        }
    }
}

// --- map texts and registry records ---

const char* const kMapTexts[][2] = {
    {"MC_P1", "97 0.000106, 77 0.000423, 69 0.001587, 63 0.005396, 58 0.011534, 48 0.056927, 44 0.115336, "
              "36 0.424522, 14 10.4923, -31 99.07413"},
    {"MC_P4", "68 0.000106, 56 0.001164, 48 0.005291, 45 0.010793, 39 0.05005, 36 0.103485, 33 0.207817, "
              "25 1.206902, 13 9.573108, -27 99.14365"},
    {"MC_P4S", "73 0.000029, 62 0.000116, 58 0.000202, 55 0.000405, 52 0.0011, 50 0.00168, 48 0.00289, "
               "45 0.01, 40 0.125, 35 0.962, 26 9.61, 22 19.9"},
    {"MC_PP5", "0.306 0.227 0.183 0.175, 0 0.63 0.479 0.353, 0 0 0.759 0.634, 0 0 0 0.873"},
};

void map_seeds()
{
    const char* target = "prob_map_text";
    for (const auto& map : kMapTexts)
        write_seed(target, map[0], std::string(map[1]));
    write_seed(target, "trailing-comma", std::string("97 0.000106, 77 0.000423, -31 99.07413, "));
    write_seed(target, "exponents", std::string("9.7e1 1.06E-4, +77 .000423, -3.1e+1 99.07413"));
    write_seed(target, "missing", std::string("missing"));
}

void record_seeds()
{
    const char* target = "registry_records";
    MC_KeySet keys;
    MC_builtinKeySet(keys);
    const uint8_t* key = keys.key(MC_KeyId::registry_records);
    for (const auto& map : kMapTexts) {
        const std::vector<uint8_t> record = RA_encodeMapRecord(map[0], 0, map[1], key);
        write_seed(target, std::string(map[0]) + "-record", record);
        write_seed(target, std::string(map[0]) + "-text", std::string(map[1]));
    }
    const struct {
        const char* name;
        uint8_t code;
        uint32_t value;
    } scalars[] = {{"MC_18", 0, 0x40A00000u /* 5.0f */}, {"MC_31", 3, 5}, {"MC_29", 0x11, 0x42C80000u /* 100.0f */}};
    for (const auto& s : scalars) {
        uint8_t out[RA_SCALAR_RECORD_BYTES];
        RA_encodeScalarRecord(s.name, s.code, s.value, key, out);
        write_seed(target, std::string(s.name) + "-record", out, sizeof out);
    }
}

// --- manifests ---

void manifest_seeds()
{
    for (const sample_manifest_t& sample : sample_manifests())
        write_seed("manifest_reader", sample.name, sample.text);
}

// --- quick-link files ---

void quicklink_seeds()
{
    const char* target = "quicklink_file";
    const std::string templates = "C:\\Users\\fuzz\\AppData\\Roaming\\Halvorn\\TAV\\Templates\\";
    const std::string browser = "C:\\Program Files\\Internet Explorer\\iexplore.exe";
    write_seed(target, "numbered",
               std::string("url=http://one.example/login\r\nprofile=5\r\nmanifest=C:\\m\\one.xml\r\n"
                           "[ShortcutRecord]\r\nname=Two\r\nURL=http://two.example/?a=b\r\n"
                           "Manifest=C:\\m\\a=b.xml\r\nPROFILE=12x\r\n"));
    write_seed(target, "malformed",
               std::string("just text\n=no key\nurl =http://blank-before-equals.example/\ncolour=blue\n"
                           "name=Kept\n[shortcutrecord]\nmanifestid=only-an-id\n[shortcutrecord]\n"
                           "manifest=C:\\x.xml\nmanifestid=m1\n"));
    write_seed(target, "kinds",
               "url=http://a.example/\n[shortcutrecord]\ndlgpath=" + browser + " |Logon\n[shortcutrecord]\n"
               "name=no program\ndlgpath=C:\\nowhere\\iexplore.exe|x\n[shortcutrecord]\ndlgpath=" + browser +
                   " |Logon\nurl=http://later.example/\n");
    write_seed(target, "templates",
               "tavurls=,HTTP://LISTED.EXAMPLE/LOGIN,,other\ntavdlgpaths=C:\\PROGRAM FILES\\INTERNET "
               "EXPLORER\\IEXPLORE.EXE\n[shortcutrecord]\nurl=http://own.example/in?x=1\n"
               "manifest=C:\\own\\mine.xml\n[shortcutrecord]\nurl=http://own.example/in?y=2\nmanifest=" +
                   templates + "own.xml\n[shortcutrecord]\nurl=http://listed.example/login?q=1\nmanifest=" +
                   templates + "listed.xml\n[shortcutrecord]\ndlgpath=" + browser + "\nmanifest=" + templates +
                   "dialog.xml\n[shortcutrecord]\nurl=http://first-template.example/\nmanifest=" + templates +
                   "first.xml\nprofile=8\n[shortcutrecord]\nurl=http://first-template.example/\n"
                   "manifest=C:\\own\\second.xml\nprofile=9\n");
    write_seed(target, "environment",
               std::string("[shortcutrecord]\ndlgpath=%ProgramFiles%\\Internet Explorer\\iexplore.exe|x\n"
                           "manifest=%APPDATA%\\Halvorn\\TAV\\Templates\\env.xml\ntavdlgpaths=%ProgramFiles%\n"));
}

// --- named-storage blocks and the agent's notices ---

namespace ims = serialization::StorageNamed::InMemStorageSpace;
namespace keys = ffagent::keys;

std::string saved(const ims::CInMemStorage& storage)
{
    serialization::memoryblock block;
    ims::CInMemStorage::save(storage, block);
    uint32_t size = 0;
    const uint8_t* data = block.data(&size);
    return std::string(reinterpret_cast<const char*>(data), size);
}

void storage_seeds()
{
    std::vector<std::pair<std::string, std::string>> blocks;
    {
        ims::CInMemStorage s;
        s.write_int_value(nullptr, keys::requestID, 42);
        blocks.emplace_back("requestaborted", saved(s));
    }
    {
        ims::CInMemStorage s;
        s.write_int_value(nullptr, keys::version, 0x4300);
        blocks.emplace_back("version", saved(s));
    }
    {
        ims::CInMemStorage s;
        s.write_int_value(nullptr, keys::requestID, 43);
        s.write_int_value(nullptr, keys::accID, 12);
        s.write_int_value(nullptr, keys::highlightagent, 2);
        blocks.emplace_back("highlight", saved(s));
    }
    {
        ims::CInMemStorage s;
        s.write_int_value(nullptr, keys::requestID, 44);
        s.write_wstring_value(nullptr, keys::manifestasstring, L"<manifest><forms><form/></forms></manifest>");
        ffagent::datatofillin_t data = sample_fillin();
        data.serialize(s, s.top_section(keys::datatofillin, true), ffagent::serialize_t::write);
        blocks.emplace_back("senddata", saved(s));
    }
    {
        // A request as the plug-in sends one: a header section, a nested section, every entry type.
        ims::CInMemStorage s;
        ims::CSSection* header = s.top_section(keys::callheader, true);
        s.write_int_value(header, keys::requestID, 7);
        s.write_int_value(header, keys::targetwnd, 0x1234);
        ims::CSSection* profile = s.top_section(keys::manifestprofileID, true);
        s.write_wstring_value(profile, keys::manifestfilename, L"C:\\m\\bank.xml");
        s.write_int_value(profile, keys::currentformindex, 0);
        s.write_string_value(nullptr, keys::newmanifestasstring, "<manifest/>");
        const uint32_t rect[4] = {1, 2, 300, 400};
        const serialization::fake_memblock_t rect_block(rect, sizeof rect);
        s.set_value(nullptr, keys::accIDrect, &rect_block, ims::kind_bytes);
        auto values = boost::make_shared<ims::CSValuesArray>();
        values->set_kind(ims::kind_string);
        values->elements().resize(2);
        values->elements()[0].assign("one", 4);
        values->elements()[1].assign("two", 4);
        s.put_entry(nullptr, "values", values);
        blocks.emplace_back("request", saved(s));
    }
    for (const auto& [name, bytes] : blocks) {
        write_seed("named_storage", name, bytes);
        write_seed("agent_notices", name, bytes);
    }
}

// --- the agent's URL lookup cache ---

void lookup_cache_seeds()
{
    using agent_standin::cache_entry_t;
    using agent_standin::lookup_cache_image_t;
    const char* target = "lookup_cache";
    const lookup_cache_image_t one({{"bank.example", "C:\\m\\", "bank.xml", false}});
    write_seed(target, "one-entry", one.bytes());
    const lookup_cache_image_t several({{"bank.example", "C:\\m\\", "bank.xml", false},
                                        {"bank.example", "C:\\m\\", "bank.xml", true},
                                        {"bank.example", "C:\\m\\", "bank.xml", false},
                                        {"other.example", "C:\\m\\", "other.xml", false},
                                        {"bank.example", "C:\\t\\", "second.xml", false},
                                        {"", "C:\\m\\", "empty-key.xml", false}});
    write_seed(target, "several", several.bytes());
}

// --- the don't-prompt list file ---

void dontprompt_seeds()
{
    const char* target = "dontprompt_list";
    write_seed(target, "file", std::string("dlg=c:\\app\\logon.exe|#32770\r\nvis=1:4\r\nweb=https://bank.example/login\r\n"
                                           "vis=0:7\r\nweb=https://mail.example/\r\n"));
    write_seed(target, "vis-rules", std::string("web=a\nvis=2:3\nweb=b\nvis=x:3\nweb=c\nvis=0:1:2\nweb=d\nvis=:0::5:\n"
                                                "web=e\nvis=0:1\nvis=1:2\nvis=0:1\nweb=a\nweb=\nvis=0:1\n"));
    write_seed(target, "skipped-lines", std::string("vis=0:1\nweb=https://a.example/?x=1=2\nnothing here\n=x\n"
                                                    "web =b\nfoo=bar\nvis=0:9\nWEB=https://B.example/\ndlg=d1\n"
                                                    "vis=0:2\ndlg=d2\nweb=https://added.example/logon\nvis=0:0\n"));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    g_root = argv[1];
    template_seeds();
    map_seeds();
    record_seeds();
    manifest_seeds();
    quicklink_seeds();
    storage_seeds();
    lookup_cache_seeds();
    dontprompt_seeds();
    return 0;
}
