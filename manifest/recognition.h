// Recognition of a page against logon manifests: which trained forms fit the page a tab shows.
//
// Every form of every candidate manifest is matched against the page: its URL match pattern
// against the page URL (a URL level), its fields against the page's controls. Each (manifest,
// form) pair gets a score; the pairs that fit are sorted best first, and those with the best
// score are the recognised forms.
//
// This part knows nothing of the document model: the caller says whether the page holds the
// controls of a form (the page-control layer answers that), and where the manifest files come
// from (the agent's lookup cache).
#pragma once

#include "manifest/manifest.h"

#include <cstdint>
#include <string>
#include <vector>

// How the page URL matched a form's URL pattern.
enum urllevel_t : int32_t {
    urllevel_none = 0,         // no pattern kind applies
    urllevel_unchecked = 1,    // not compared: web_checkurl off, or a pattern of kind 0
    urllevel_mismatch = 2,     // empty page URL, or the pattern's URL did not match
    urllevel_exact = 3,        // the whole URL is equal
    urllevel_host_path = 4,    // host and path equal
    urllevel_domain_path = 5,  // domain and path equal
    urllevel_domain = 6,       // domain equal, or a wildcard pattern
};

// matchresult_t::flags
constexpr uint8_t matchflag_alien = 0x01;       // the manifest came from outside the user's store
constexpr uint8_t matchflag_manual = 0x02;
constexpr uint8_t matchflag_content = 0x04;     // the page holds controls for the form's fields
constexpr uint8_t matchflag_morefields = 0x08;  // the form uses the most fields of the candidates
constexpr uint8_t matchflag_pchange = 0x10;     // a password-change form

// Bits of a score word.
constexpr uint32_t score_pchange = 0x10;
constexpr uint32_t score_caption = 0x20;
constexpr uint32_t score_url_domain = 0x41;
constexpr uint32_t score_url_domain_path = 0x42;
constexpr uint32_t score_url_host_path = 0x44;
constexpr uint32_t score_url_exact = 0x48;
constexpr uint32_t score_process = 0x80;
constexpr uint32_t score_manual = 0x100;
constexpr uint32_t score_automatic = 0x200;
constexpr uint32_t score_own_manifest = 0x400;
constexpr uint32_t score_alien_manifest = 0x800;
constexpr uint32_t score_morefields = 0x1000;
constexpr uint32_t score_content = 0x2000;

// The outcome of matching one form against a page.
struct matchresult_t {
    bool caption = false;       // the form's caption matched (recognition never sets it)
    int32_t urllevel = urllevel_none;
    int32_t processlevel = 0;   // 3: the process matched (recognition leaves it 0)
    uint8_t flags = 0;          // matchflag_*

    // Alien outranks own whatever else matched, a URL match outranks none, and among URL
    // matches the exact one ranks highest.
    uint32_t score() const;
    // The score's names joined by '|', for traces.
    std::string text() const;
};

// The names of the bits of a score word joined by '|' ("0" for 0), then any bits without a
// name as " bits are left %x".
std::string score_text(uint32_t score);

// The number of the first candidate of a recognition; one more for each following one (the
// range of the form entries of the icon menu).
constexpr int32_t first_candidate_seq = 29012;

// One (manifest, form) pair.
struct candidate_t {
    manifest_t* manifest = nullptr;  // owned by the recognition record
    form_t* form = nullptr;          // inside that manifest
    matchresult_t match;
    int32_t useitcount = 0;          // fields of the form in use, counted when the page has them
    int32_t seq = 0;
};

// One recognition's working record. Candidates point into the manifest list: they are valid
// as long as the record lives and its manifest list is unchanged. It can be moved, not copied.
struct recognition_t {
    std::vector<manifest_t> manifests;   // load order
    std::vector<candidate_t> candidates; // every pair, in manifest order then form order
    std::vector<candidate_t> found;      // the recognised candidates, best first

    recognition_t() = default;
    recognition_t(recognition_t&&) = default;
    recognition_t& operator=(recognition_t&&) = default;
    recognition_t(const recognition_t&) = delete;
    recognition_t& operator=(const recognition_t&) = delete;

    void clear();
};

// Sets the candidate's urllevel from its form's URL pattern and the page URL (clearing caption
// when the URL does not match).
void matchurl(candidate_t& candidate, const std::wstring& page_url);

// The order of candidates: true when a goes before b. Higher score first; then the smaller
// choosename (bytewise); then, within one manifest, the smaller form name.
bool candidate_before(const candidate_t& a, const candidate_t& b);

// Where the record's manifest files come from: the file paths for a page URL, one per line,
// "alien|" in front of a foreign one.
using manifest_lookup_t = std::wstring (*)(const std::wstring& url);

// Empties the record's manifest list and loads into it the manifests that lookup names for the
// URL, in order; a file that does not load is skipped (the loader traces why).
void LoadCandidateManifests(const std::wstring& url, recognition_t& record, manifest_lookup_t lookup);

// One candidate per form of every loaded manifest, match cleared, numbered from
// first_candidate_seq.
void build_candidates(recognition_t& record);

// Sorts candidates by candidate_before, stably: of two that neither goes before the other, the
// earlier stays first.
void sort_candidates(std::vector<candidate_t*>& candidates);

// Whether the page holds the controls of a form's fields.
class page_forms_t {
public:
    virtual bool hasform(const form_t& form) const = 0;

protected:
    ~page_forms_t() = default;
};

// Matches every candidate against the page URL and the page's controls, sorts those that fit
// and fills found with the best; a single recognised form becomes its manifest's selected form.
// Answers the number found.
size_t rank_candidates(recognition_t& record, const std::wstring& page_url, const page_forms_t& page);

// The user's choice among several recognised forms: the chosen candidate (one of found), or
// null when the user cancelled or no choice could be offered.
using form_chooser_t = const candidate_t* (*)(const std::vector<candidate_t>& found);
// Installs a chooser in place of the form-choice dialog, for a program that chooses without a
// person (null: the dialog again); answers the one it replaces.
form_chooser_t set_form_chooser(form_chooser_t chooser);

// The manifest to work on after a recognition, or null: none found gives null, one found its
// manifest, several the manifest of the user's choice in the form-choice dialog (null when it is
// cancelled or cannot be shown). The manifest's selected form is the chosen one and its fields'
// saved ids are set; it stays owned by the record.
manifest_t* choosemanifest(recognition_t& record);
