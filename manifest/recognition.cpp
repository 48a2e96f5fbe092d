#include "manifest/recognition.h"

#include "feedback/dialogs/form_choice.h"
#include "manifest/loading.h"
#include "manifest/matchspec.h"
#include "manifest/url_split.h"
#include "support/text.h"
#include "support/url.h"
#include "trace/trace.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

bool level_is_url_match(int32_t level)
{
    return level >= urllevel_exact && level <= urllevel_domain;
}

// The levels at which the form's fields are looked for on the page.
bool level_lets_fields_count(int32_t level)
{
    return level == urllevel_unchecked || level_is_url_match(level);
}

bool same_piece(const std::wstring& a, const std::wstring& b)
{
    // An empty piece (a URL without a host, a pattern without a URL) names no site.
    return !a.empty() && a == b;
}

// The page URL as patterns are compared with it: letter case folded, split once.
struct page_url_t {
    explicit page_url_t(const std::wstring& url) : text(url), lowered(lower_wide(url)), pieces(split_url(lowered)) {}
    const std::wstring& text;
    std::wstring lowered;
    url_pieces_t pieces;
};

// The level of a pattern URL against the page URL, letter case ignored.
int32_t compare_urls(const std::wstring& pattern, const page_url_t& page)
{
    const std::wstring a = lower_wide(pattern);
    if (same_piece(a, page.lowered))
        return urllevel_exact;
    const url_pieces_t pa = split_url(a);
    if (same_piece(pa.host_and_path, page.pieces.host_and_path))
        return urllevel_host_path;
    if (same_piece(pa.domain_and_path, page.pieces.domain_and_path))
        return urllevel_domain_path;
    if (same_piece(pa.domain, page.pieces.domain))
        return urllevel_domain;
    return urllevel_mismatch;
}

void match_page_url(candidate_t& candidate, const page_url_t& page)
{
    matchresult_t& match = candidate.match;
    const detection_t& detection = candidate.form->detection;
    match.urllevel = urllevel_none;
    if (!detection.web_checkurl) {
        match.urllevel = urllevel_unchecked;
        return;
    }
    if (page.text.empty()) {
        trace_text("  URL list is empty then compare fields only");
        match.urllevel = urllevel_mismatch;
        return;
    }
    const matchspec_t pattern = parse_matchspec(utf8_to_wide(detection.web_murl));
    switch (pattern.kind) {
    case 0: match.urllevel = urllevel_unchecked; break;
    case 1: match.urllevel = compare_urls(pattern.text, page); break;
    case 2:
    case 3: match.urllevel = urllevel_domain; break;
    default: break;
    }
    if (level_is_url_match(match.urllevel))
        return;
    match.caption = false;
    // Trained patterns are page URLs: their queries may hold what a form sent.
    if (trace_is_on())
        trace_printf("'`I0C`'  URL DOES NOT MATCH: '%ls'", url_for_trace(url_decode_twice(pattern.text)).c_str());
}

int32_t position_of(const manifest_t& manifest, const form_t* form)
{
    return static_cast<int32_t>(form - manifest.forms.data());
}

int32_t count_fields_in_use(const form_t& form)
{
    return static_cast<int32_t>(
        std::count_if(form.fields.begin(), form.fields.end(), [](const field_t& f) { return f.useit; }));
}

// A stable merge sort: of two candidates that neither goes before the other, the earlier stays
// first. Written out because the order is not a strict weak ordering (form names decide only
// within one manifest), which the standard sorts do not promise to handle.
void merge_sort(std::vector<candidate_t*>& items, std::vector<candidate_t*>& scratch, size_t begin, size_t end)
{
    if (end - begin < 2)
        return;
    const size_t middle = begin + (end - begin) / 2;
    merge_sort(items, scratch, begin, middle);
    merge_sort(items, scratch, middle, end);
    size_t left = begin, right = middle, out = begin;
    while (left < middle && right < end)
        scratch[out++] = candidate_before(*items[right], *items[left]) ? items[right++] : items[left++];
    while (left < middle)
        scratch[out++] = items[left++];
    while (right < end)
        scratch[out++] = items[right++];
    std::copy(scratch.begin() + begin, scratch.begin() + end, items.begin() + begin);
}

std::atomic<form_chooser_t> s_form_chooser{nullptr};   // null: the form-choice dialog

} // namespace

uint32_t matchresult_t::score() const
{
    uint32_t score = 0;
    if (caption)
        score |= score_caption;
    switch (urllevel) {
    case urllevel_exact: score |= score_url_exact; break;
    case urllevel_host_path: score |= score_url_host_path; break;
    case urllevel_domain_path: score |= score_url_domain_path; break;
    case urllevel_domain: score |= score_url_domain; break;
    default: break;
    }
    if (processlevel == 3)
        score |= score_process;
    score |= (flags & matchflag_alien) ? score_alien_manifest : score_own_manifest;
    const bool matched = urllevel == urllevel_unchecked ? caption : level_is_url_match(urllevel);
    const bool process_fits = processlevel == 0 || processlevel == 1 || processlevel == 3;
    if (matched && process_fits && (flags & matchflag_morefields))
        score |= score_morefields;
    if (flags & matchflag_manual)
        score |= score_content | score_manual;
    else {
        score |= score_automatic;
        if (flags & matchflag_content)
            score |= score_content;
    }
    if (flags & matchflag_pchange)
        score |= score_pchange;
    return score;
}

std::string matchresult_t::text() const { return score_text(score()); }

std::string score_text(uint32_t score)
{
    if (score == 0)
        return "0";
    static const struct {
        uint32_t bits;
        const char* name;
    } names[] = {
        { score_own_manifest, "ruxmani" }, { score_alien_manifest, "tavmani" }, { score_automatic, "automa" },
        { score_manual, "manual" },        { score_pchange, "pchange" },        { score_caption, "caption" },
        { score_url_host_path, "urlSDU" }, { score_url_domain_path, "urlDU" },  { score_url_domain, "urlD" },
        { score_url_exact, "urlExact" },   { score_process, "process" },        { score_content, "content" },
        { score_morefields, "moreflds" },
    };
    std::string text;
    uint32_t left = score;
    for (const auto& n : names) {
        if ((left & n.bits) != n.bits)
            continue;
        if (!text.empty())
            text += '|';
        text += n.name;
        left &= ~n.bits;
    }
    if (left != 0) {
        char rest[32];
        std::snprintf(rest, sizeof rest, " bits are left %x", static_cast<unsigned>(left));
        text += rest;
    }
    return text;
}

void recognition_t::clear()
{
    found.clear();
    candidates.clear();
    manifests.clear();
}

void matchurl(candidate_t& candidate, const std::wstring& page_url)
{
    match_page_url(candidate, page_url_t(page_url));
}

bool candidate_before(const candidate_t& a, const candidate_t& b)
{
    const uint32_t score_a = a.match.score();
    const uint32_t score_b = b.match.score();
    if (score_a != score_b)
        return score_a > score_b;
    const int order = a.form->options.choosename.compare(b.form->options.choosename);
    if (order != 0)
        return order < 0;
    return a.manifest == b.manifest && a.form->fcontext.name < b.form->fcontext.name;
}

void LoadCandidateManifests(const std::wstring& url, recognition_t& record, manifest_lookup_t lookup)
{
    record.clear();
    const std::wstring lines = lookup ? lookup(url) : std::wstring();
    if (lines.empty()) {
        trace_text("nothing to load");
        return;
    }
    for (const std::wstring& path : wsplit_to_vector(lines, L"\n")) {
        manifest_t manifest;
        if (load_manifest_file(path, manifest))
            record.manifests.push_back(std::move(manifest));
    }
    trace_printf("total loaded = %d", static_cast<int>(record.manifests.size()));
}

void sort_candidates(std::vector<candidate_t*>& candidates)
{
    std::vector<candidate_t*> scratch(candidates.size());
    merge_sort(candidates, scratch, 0, candidates.size());
}

void build_candidates(recognition_t& record)
{
    record.found.clear();
    record.candidates.clear();
    int32_t seq = first_candidate_seq;
    for (manifest_t& manifest : record.manifests)
        for (form_t& form : manifest.forms) {
            candidate_t candidate;
            candidate.manifest = &manifest;
            candidate.form = &form;
            candidate.seq = seq++;
            record.candidates.push_back(candidate);
        }
}

size_t rank_candidates(recognition_t& record, const std::wstring& page_url, const page_forms_t& page)
{
    record.found.clear();
    const page_url_t page_url_pieces(page_url);
    std::vector<candidate_t*> kept;
    for (candidate_t& candidate : record.candidates) {
        matchresult_t& match = candidate.match;
        match_page_url(candidate, page_url_pieces);
        match.flags = static_cast<uint8_t>(match.flags & ~(matchflag_alien | matchflag_content | matchflag_morefields));
        candidate.useitcount = 0;
        if (candidate.manifest->alien)
            match.flags |= matchflag_alien;
        if (!level_lets_fields_count(match.urllevel) || !page.hasform(*candidate.form))
            continue;
        match.flags |= matchflag_content;
        candidate.useitcount = count_fields_in_use(*candidate.form);
        kept.push_back(&candidate);
    }

    int32_t most = 0;
    for (const candidate_t* candidate : kept)
        most = std::max(most, candidate->useitcount);
    for (candidate_t* candidate : kept)
        if (candidate->useitcount == most)
            candidate->match.flags |= matchflag_morefields;

    sort_candidates(kept);
    if (kept.size() > 1 && trace_is_on())
        for (const candidate_t* c : kept)
            trace_printf("'`I0B`'Name '%15hs' form[%d] score[%04x]: %hs", c->form->options.choosename.c_str(),
                         static_cast<int>(c->form->fcontext.name), static_cast<unsigned>(c->match.score()),
                         c->match.text().c_str());

    for (const candidate_t* candidate : kept) {
        if (candidate->match.score() != kept.front()->match.score())
            break;
        record.found.push_back(*candidate);
    }
    if (record.found.size() == 1) {
        const candidate_t& only = record.found.front();
        only.manifest->selectedform = position_of(*only.manifest, only.form);
    }
    if (record.found.empty())
        trace_text("Not recognized");
    else
        trace_printf("Recognized %d form(s)", static_cast<int>(record.found.size()));
    return record.found.size();
}

form_chooser_t set_form_chooser(form_chooser_t chooser) { return s_form_chooser.exchange(chooser); }

manifest_t* choosemanifest(recognition_t& record)
{
    const std::vector<candidate_t>& found = record.found;
    const candidate_t* chosen = nullptr;
    if (found.size() == 1) {
        chosen = &found.front();
    } else if (found.size() > 1) {
        const form_chooser_t choose = s_form_chooser.load();
        chosen = choose ? choose(found) : selectoneform(found);
        // Only a candidate of this recognition names a manifest the record owns.
        if (chosen && (chosen < found.data() || chosen >= found.data() + found.size()))
            chosen = nullptr;
    }
    if (!chosen)
        return nullptr;
    chosen->manifest->selectedform = position_of(*chosen->manifest, chosen->form);
    chosen->manifest->savefieldids();
    return chosen->manifest;
}
