// Logon manifest: the in-memory record tree of one trained logon site.
// Text fields hold UTF-8; only the names of the process map are wide.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// fcontext_t::type
enum formtype_t : int32_t {
    formtype_unknown = 0,
    formtype_logon = 1,
    formtype_pchange = 2,
};

// field_t::type
enum fieldtype_t : int32_t {
    fieldtype_none = 0,
    fieldtype_edit = 1,
    fieldtype_button = 2,
    fieldtype_list = 3,
    fieldtype_combo = 4,
    fieldtype_check = 5,
    fieldtype_radio = 6,
    fieldtype_text = 7,
};

// fieldvalue_t::valuekind, derived by normalisation
enum valuekind_t : int32_t {
    valuekind_stored = 0,
    valuekind_none = 1,
    valuekind_ask = 2,
    valuekind_onetime = 3,
};

// field_t::rfield
enum rfield_t : int32_t {
    rfield_none = 0,
    rfield_in = 1,
    rfield_out = 2,
};

// field_t::rfieldform values that are not form names
constexpr int32_t rfieldform_unset = -1;
constexpr int32_t rfieldform_never_resolve = -2;

// options_t::submittype
constexpr int32_t submittype_unset = 0;
constexpr int32_t submittype_dosubmit = 1;
constexpr int32_t submittype_nosubmit = 2;

// options_t::usequicklink
constexpr int32_t usequicklink_unset = 0;
constexpr int32_t usequicklink_use = 1;
constexpr int32_t usequicklink_dont = 2;

// detection_t::captionkind
constexpr int32_t captionkind_plain = 0;
constexpr int32_t captionkind_leading = 1;   // "*text"
constexpr int32_t captionkind_trailing = 2;  // "text*"
constexpr int32_t captionkind_both = 3;      // "*text*"

struct descriptor_t {
    std::string id;
    std::string created;
    std::string modified;
    std::string integrity;
    std::string source;
    std::string size;
    std::string storage_id;
    std::string version;

    bool empty() const;
};

struct wndclass_t {
    int32_t flags = 0;
    std::map<std::wstring, int32_t> captions;
};

struct process_t {
    int32_t flags = 0;
    std::map<std::wstring, wndclass_t> classes;
};

struct fcontext_t {
    int32_t type = formtype_logon;
    int32_t name = -1;    // the form's identifier within the manifest
    int32_t parent = -1;  // name of the form this one belongs to

    bool is_default() const { return type == formtype_logon && name == -1 && parent == -1; }
};

struct detection_t {
    int32_t captionkind = captionkind_plain;
    std::string caption;
    std::string variablecaption;  // caption without its wildcards
    std::string web_ourl;         // URL to open for the site
    std::string web_murl;         // match pattern of the page URL
    std::string web_qurl;         // quick-link URL
    bool web_checkurl = false;
    bool ourl_nowrite = false;    // web_ourl was copied from web_murl at load
    std::string dlg_tab;
    std::string dlg_class;
    std::string emu_pattern;
    std::string names;            // name table, escaped entries joined with ':'
    bool monitor = false;
    std::string processname;
    std::string commandline;

    bool empty() const;
};

struct options_t {
    std::string choosename;
    std::string sidekick;
    std::string ownernote;
    std::string quicklink;
    bool autoprompt = false;
    bool lockfields = false;
    int32_t balooncount = 3;
    int32_t submittype = submittype_unset;
    std::string iconkey;
    std::string iconlocation;
    int32_t usequicklink = usequicklink_unset;

    bool empty() const;
};

struct fieldvalue_t {
    int32_t valuekind = valuekind_stored;
    bool askalways = false;
    bool onetvalue = false;
    std::string choosevalue;
    std::string value;

    bool empty() const;
};

struct field_t {
    fieldtype_t type = fieldtype_none;
    std::string displayname;
    std::string path_ext;  // path of the page control
    std::string dbname;    // key of the stored value in the agent's profile
    std::string policy;
    fieldvalue_t value;
    int32_t rfield = rfield_none;
    int32_t rfieldform = rfieldform_unset;  // name of the form holding the referenced field
    int32_t reffieldid = -1;                // fieldid of the referenced field
    int32_t rfieldindex = -1;               // its position, as carried in XML
    bool useit = false;
    bool password = false;
    bool submit = false;
    int32_t ownerform = -1;
    int32_t fieldid = -1;
    int32_t savedid = -1;
    int32_t refcount = 0;

    bool empty() const;
    // Empty but for rfield: what remains of the field once its reference is cleared.
    bool empty_apart_from_reference() const;
};

struct form_t {
    fcontext_t fcontext;
    detection_t detection;
    options_t options;
    std::vector<field_t> fields;

    bool empty() const;
};

struct manifest_t {
    descriptor_t descriptor;
    std::vector<form_t> forms;                    // document order; positions are form indexes
    std::map<std::wstring, process_t> processes;  // read and copied, never written
    bool alien = false;        // came from outside the user's own store ("alien|" path)
    std::string path;          // file it was loaded from, without "alien|"
    int32_t selectedform = -1; // position in forms of the form being worked on, -1 none

    bool empty() const;

    // First form whose fcontext.name is id; null for -1 or when none has it.
    form_t* findform(int32_t id);
    const form_t* findform(int32_t id) const;

    // Form at position n; a shared default form when n is out of range.
    const form_t& form_at(int32_t n) const;
    // The form at position selectedform (the default form when none is selected).
    const form_t& selected() const { return form_at(selectedform); }

    // The field that f takes its value from or gives it to; null when none.
    field_t* referenced_field(const field_t& f);
    const field_t* referenced_field(const field_t& f) const;

    // path as wide text, with "alien|" in front for an alien manifest.
    std::wstring fullpath() const;

    // savedid := fieldid on every field.
    void savefieldids();

    // Runs after every load: markers, contexts, value kinds, URLs, identifiers, references.
    void normalise();
    // The identifier step of normalise: in every form, fields without an identifier get the next
    // ones above the form's base and above every identifier present; ownerform := the form's name.
    void assign_field_identifiers();

    // Recomputes rfieldindex of every field; run before writing.
    void prepare_references();
};

// The field-id base of a form: its name in the upper 16 bits. Wraps instead of overflowing
// for names outside 16 bits.
int32_t fieldid_base(int32_t formname);
