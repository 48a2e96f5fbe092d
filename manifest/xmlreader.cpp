#include "manifest/xmlreader.h"

#include "manifest/keywords.h"
#include "manifest/optflags.h"
#include "manifest/percent_coding.h"
#include "support/text.h"

#include <expat.h>

#include <cstring>
#include <exception>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// --- attribute values ---

bool read_bool(const char* value)
{
    return std::strcmp(value, "1") == 0;
}

// A signed decimal number as stream extraction reads it (white space skipped, reading stops at
// the first byte that is no digit, no number or one outside 32 bits gives 0), without the cost
// of building a stream for every attribute.
int32_t read_int(const char* value)
{
    const char* p = value;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (*p < '0' || *p > '9')
        return 0;
    long long n = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + (*p - '0');
        if (n > 2147483648LL)
            return 0;
    }
    if (negative)
        n = -n;
    return n > INT32_MAX ? 0 : static_cast<int32_t>(n);
}

// --- attribute tables: attribute name to the setter of its target ---

template <class Target>
using setter_t = void (*)(Target&, const char*);

template <class Target>
using attribute_table_t = std::map<std::string, setter_t<Target>, std::less<>>;

template <class Target>
void apply_attributes(const attribute_table_t<Target>& table, Target& target, const char** atts)
{
    for (; atts && atts[0]; atts += 2) {
        auto it = table.find(std::string_view(atts[0]));
        if (it != table.end())
            it->second(target, atts[1]);
    }
}

const attribute_table_t<descriptor_t>& descriptor_attributes()
{
    static const attribute_table_t<descriptor_t> table{
        {"id", [](descriptor_t& d, const char* v) { d.id = v; }},
        {"created", [](descriptor_t& d, const char* v) { d.created = v; }},
        {"modified", [](descriptor_t& d, const char* v) { d.modified = v; }},
        {"integrity_ext", [](descriptor_t& d, const char* v) { d.integrity = v; }},
        {"integrity",
         [](descriptor_t& d, const char* v) {
             if (d.integrity.empty())
                 d.integrity = v;
         }},
        {"source", [](descriptor_t& d, const char* v) { d.source = v; }},
        {"size", [](descriptor_t& d, const char* v) { d.size = v; }},
        {"version", [](descriptor_t& d, const char* v) { d.version = v; }},
        {"storage_id", [](descriptor_t& d, const char* v) { d.storage_id = v; }},
    };
    return table;
}

const attribute_table_t<fcontext_t>& fcontext_attributes()
{
    static const attribute_table_t<fcontext_t> table{
        {"type", [](fcontext_t& c, const char* v) { c.type = formtype_from_keyword(v); }},
        {"name", [](fcontext_t& c, const char* v) { c.name = read_int(v); }},
        {"parent", [](fcontext_t& c, const char* v) { c.parent = read_int(v); }},
    };
    return table;
}

const attribute_table_t<detection_t>& detection_attributes()
{
    static const attribute_table_t<detection_t> table{
        {"caption", [](detection_t& d, const char* v) { d.caption = v; }},
        {"variablecaption", [](detection_t& d, const char* v) { d.variablecaption = v; }},
        {"web_ourl", [](detection_t& d, const char* v) { d.web_ourl = v; }},
        {"web_murl", [](detection_t& d, const char* v) { d.web_murl = v; }},
        {"web_qurl", [](detection_t& d, const char* v) { d.web_qurl = v; }},
        {"web_checkurl", [](detection_t& d, const char* v) { d.web_checkurl = read_bool(v); }},
        {"dlg_tab", [](detection_t& d, const char* v) { d.dlg_tab = v; }},
        {"dlg_class", [](detection_t& d, const char* v) { d.dlg_class = v; }},
        {"emu_pattern", [](detection_t& d, const char* v) { d.emu_pattern = v; }},
        {"names_ext", [](detection_t& d, const char* v) { d.names = percent_decode(v); }},
        {"names",
         [](detection_t& d, const char* v) {
             if (d.names.empty())
                 d.names = percent_decode(v);
         }},
        {"monitor", [](detection_t& d, const char* v) { d.monitor = read_bool(v); }},
        {"processname", [](detection_t& d, const char* v) { d.processname = percent_decode(v); }},
        {"commandline", [](detection_t& d, const char* v) { d.commandline = percent_decode(v); }},
    };
    return table;
}

const attribute_table_t<options_t>& options_attributes()
{
    static const attribute_table_t<options_t> table{
        {"choosename", [](options_t& o, const char* v) { o.choosename = v; }},
        {"sidekick", [](options_t& o, const char* v) { o.sidekick = v; }},
        {"ownernote", [](options_t& o, const char* v) { o.ownernote = v; }},
        {"quicklink", [](options_t& o, const char* v) { o.quicklink = v; }},
        {"balooncount", [](options_t& o, const char* v) { o.balooncount = read_int(v); }},
        {"autoprompt", [](options_t& o, const char* v) { o.autoprompt = read_bool(v); }},
        {"lockfields", [](options_t& o, const char* v) { o.lockfields = read_bool(v); }},
        {"submittype", [](options_t& o, const char* v) { o.submittype = submittype_from_keyword(v); }},
        {"iconkey", [](options_t& o, const char* v) { o.iconkey = v; }},
        {"iconlocation", [](options_t& o, const char* v) { o.iconlocation = v; }},
        {"usequicklink",
         [](options_t& o, const char* v) { o.usequicklink = usequicklink_from_keyword(v); }},
    };
    return table;
}

const attribute_table_t<field_t>& field_attributes()
{
    static const attribute_table_t<field_t> table{
        {"type",
         [](field_t& f, const char* v) { f.type = static_cast<fieldtype_t>(fieldtype_from_keyword(v)); }},
        {"displayname", [](field_t& f, const char* v) { f.displayname = v; }},
        {"path_ext", [](field_t& f, const char* v) { f.path_ext = v; }},
        {"path",
         [](field_t& f, const char* v) {
             if (f.path_ext.empty())
                 f.path_ext = v;
         }},
        {"dbname", [](field_t& f, const char* v) { f.dbname = v; }},
        {"policy", [](field_t& f, const char* v) { f.policy = v; }},
        {"value", [](field_t& f, const char* v) { f.value.value = percent_decode(v); }},
        {"choosevalue", [](field_t& f, const char* v) { f.value.choosevalue = percent_decode(v); }},
        {"rfield", [](field_t& f, const char* v) { f.rfield = rfield_from_keyword(v); }},
        {"rfieldform", [](field_t& f, const char* v) { f.rfieldform = read_int(v); }},
        {"rfieldindex", [](field_t& f, const char* v) { f.rfieldindex = read_int(v); }},
        {"askalways", [](field_t& f, const char* v) { f.value.askalways = read_bool(v); }},
        {"onetvalue", [](field_t& f, const char* v) { f.value.onetvalue = read_bool(v); }},
        {"password", [](field_t& f, const char* v) { f.password = read_bool(v); }},
        {"submit", [](field_t& f, const char* v) { f.submit = read_bool(v); }},
        {"useit", [](field_t& f, const char* v) { f.useit = read_bool(v); }},
    };
    return table;
}

// --- process, class and caption entries ---

struct entry_attributes_t {
    std::wstring name;
    int32_t bit = 0;
    bool clear = false;
};

entry_attributes_t read_entry_attributes(const char** atts)
{
    entry_attributes_t entry;
    for (; atts && atts[0]; atts += 2) {
        const char* value = atts[1];
        if (std::strcmp(atts[0], "name") == 0) {
            entry.name = utf8_to_wide(value);
        } else if (std::strcmp(atts[0], "type") == 0) {
            entry.clear = value[0] == '-';
            if (value[0] == '-' || value[0] == '+')
                ++value;
            entry.bit = optflag_bit(value);
        }
    }
    return entry;
}

// A new entry starts with the attribute's bit; an existing one gains or loses it.
template <class Entry>
void merge_flags(std::map<std::wstring, Entry>& map, const entry_attributes_t& a, Entry*& where)
{
    auto found = map.find(a.name);
    if (found == map.end()) {
        found = map.emplace(a.name, Entry{}).first;
        found->second.flags = a.bit;
    } else if (a.clear) {
        found->second.flags &= ~a.bit;
    } else {
        found->second.flags |= a.bit;
    }
    where = &found->second;
}

void merge_caption(std::map<std::wstring, int32_t>& map, const entry_attributes_t& a)
{
    auto found = map.find(a.name);
    if (found == map.end())
        found = map.emplace(a.name, a.bit).first;
    else if (a.clear)
        found->second &= ~a.bit;
    else
        found->second |= a.bit;
}

// --- element handlers ---

form_t* last_form(handler_context_t& c)
{
    return c.manifest->forms.empty() ? nullptr : &c.manifest->forms.back();
}

void on_descriptor(handler_context_t& c, const char** atts)
{
    apply_attributes(descriptor_attributes(), c.manifest->descriptor, atts);
}

void on_process(handler_context_t& c, const char** atts)
{
    entry_attributes_t a = read_entry_attributes(atts);
    if (a.name.empty())
        a.name = L"all";
    merge_flags(c.manifest->processes, a, c.process);
}

void on_process_end(handler_context_t& c)
{
    c.process = nullptr;
}

void on_class(handler_context_t& c, const char** atts)
{
    if (!c.process)
        return;
    const entry_attributes_t a = read_entry_attributes(atts);
    if (a.name.empty())
        return;
    merge_flags(c.process->classes, a, c.wndclass);
}

void on_class_end(handler_context_t& c)
{
    c.wndclass = nullptr;
}

void on_caption(handler_context_t& c, const char** atts)
{
    if (!c.wndclass)
        return;
    const entry_attributes_t a = read_entry_attributes(atts);
    if (!a.name.empty())
        merge_caption(c.wndclass->captions, a);
}

void on_form(handler_context_t& c, const char**)
{
    c.manifest->forms.emplace_back();
}

void on_fcontext(handler_context_t& c, const char** atts)
{
    if (form_t* f = last_form(c))
        apply_attributes(fcontext_attributes(), f->fcontext, atts);
}

void on_detection(handler_context_t& c, const char** atts)
{
    if (form_t* f = last_form(c))
        apply_attributes(detection_attributes(), f->detection, atts);
}

void on_form_options(handler_context_t& c, const char** atts)
{
    if (form_t* f = last_form(c))
        apply_attributes(options_attributes(), f->options, atts);
}

void on_field(handler_context_t& c, const char** atts)
{
    if (form_t* f = last_form(c)) {
        f->fields.emplace_back();
        apply_attributes(field_attributes(), f->fields.back(), atts);
    }
}

// --- element tree ---

using start_handler_t = void (*)(handler_context_t&, const char** atts);
using end_handler_t = void (*)(handler_context_t&);

// Elements whose number is bounded (manifest/limits.h): each one adds to the record tree.
enum counted_t { counted_none, counted_form, counted_field, counted_process_entry, counted_kinds };

struct element_node_t {
    std::string name;
    start_handler_t on_start = nullptr;
    end_handler_t on_end = nullptr;
    std::vector<element_node_t> children;
    counted_t counted = counted_none;
};

element_node_t build_tree()
{
    element_node_t caption{"caption", on_caption, nullptr, {}, counted_process_entry};
    element_node_t wndclass{"class", on_class, on_class_end, {caption}, counted_process_entry};
    element_node_t classes{"classes", nullptr, nullptr, {wndclass}};
    element_node_t process{"process", on_process, on_process_end, {classes}, counted_process_entry};
    element_node_t processes{"processes", nullptr, nullptr, {process}};
    element_node_t manifest_options{"options", nullptr, nullptr, {processes}};

    element_node_t field{"field", on_field, nullptr, {}, counted_field};
    element_node_t fields{"fields", nullptr, nullptr, {field}};
    element_node_t form{"form", on_form, nullptr,
                        {element_node_t{"fcontext", on_fcontext, nullptr, {}},
                         element_node_t{"detection", on_detection, nullptr, {}},
                         element_node_t{"options", on_form_options, nullptr, {}}, fields},
                        counted_form};
    element_node_t forms{"forms", nullptr, nullptr, {form}};

    element_node_t descriptor{"descriptor", on_descriptor, nullptr, {}};
    element_node_t manifest{"manifest", nullptr, nullptr, {descriptor, manifest_options, forms}};
    return element_node_t{"", nullptr, nullptr, {manifest}};
}

const element_node_t& tree_root()
{
    static const element_node_t root = build_tree();
    return root;
}

// --- one parse ---

struct parse_state_t {
    XML_Parser parser = nullptr;
    handler_context_t* context = nullptr;
    std::vector<const element_node_t*> stack;  // the root, then one entry per open element; null: outside the tree
    size_t counts[counted_kinds] = {};
    std::exception_ptr failure;                // raised by a handler, rethrown after expat
    bool entity_refused = false;
};

std::string position_text(XML_Parser parser, const std::string& message)
{
    return message + " at line " + std::to_string(static_cast<int>(XML_GetCurrentLineNumber(parser))) +
           " [" + std::to_string(static_cast<int>(XML_GetCurrentColumnNumber(parser))) + "].\n";
}

// Refuses the element that would go past a bound, naming where it starts.
void check_bounds(parse_state_t& s, counted_t counted)
{
    if (s.stack.size() > k_max_manifest_depth)
        throw std::runtime_error(position_text(
            s.parser, "elements nested deeper than " + std::to_string(k_max_manifest_depth)));
    if (counted == counted_none)
        return;
    static const size_t limits[counted_kinds] = {0, k_max_manifest_forms, k_max_manifest_fields,
                                                 k_max_manifest_process_entries};
    static const char* const what[counted_kinds] = {"", " forms", " fields",
                                                    " process, class and caption elements"};
    if (++s.counts[counted] > limits[counted])
        throw std::runtime_error(
            position_text(s.parser, "more than " + std::to_string(limits[counted]) + what[counted]));
}

// Stops expat; the exception is rethrown once expat has returned.
void stop_with(parse_state_t& s, std::exception_ptr failure)
{
    if (!s.failure)
        s.failure = failure;
    XML_StopParser(s.parser, XML_FALSE);
}

void XMLCALL start_element(void* user, const XML_Char* name, const XML_Char** atts)
{
    parse_state_t& s = *static_cast<parse_state_t*>(user);
    if (s.failure || s.entity_refused)
        return;
    try {
        if (s.stack.empty())
            return;
        const element_node_t* top = s.stack.back();
        const element_node_t* found = nullptr;
        if (top) {
            for (const element_node_t& child : top->children)
                if (child.name == name) {
                    found = &child;
                    break;
                }
        }
        check_bounds(s, found ? found->counted : counted_none);
        s.stack.push_back(found);
        if (found && found->on_start)
            found->on_start(*s.context, atts);
    } catch (...) {
        stop_with(s, std::current_exception());
    }
}

void XMLCALL end_element(void* user, const XML_Char*)
{
    parse_state_t& s = *static_cast<parse_state_t*>(user);
    if (s.failure || s.entity_refused || s.stack.empty())
        return;
    try {
        const element_node_t* top = s.stack.back();
        s.stack.pop_back();
        if (top && top->on_end)
            top->on_end(*s.context);
    } catch (...) {
        stop_with(s, std::current_exception());
    }
}

// Entity declarations are how entity-expansion attacks begin; a manifest never needs one.
void XMLCALL refuse_entity(void* user, const XML_Char*, int, const XML_Char*, int,
                           const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
{
    parse_state_t& s = *static_cast<parse_state_t*>(user);
    s.entity_refused = true;
    XML_StopParser(s.parser, XML_FALSE);
}

class parser_owner_t {
public:
    parser_owner_t() : parser_(XML_ParserCreate(nullptr)) {}
    ~parser_owner_t()
    {
        if (parser_)
            XML_ParserFree(parser_);
    }
    parser_owner_t(const parser_owner_t&) = delete;
    parser_owner_t& operator=(const parser_owner_t&) = delete;
    XML_Parser get() const { return parser_; }

private:
    XML_Parser parser_;
};

[[noreturn]] void raise_parse_error(const parse_state_t& s)
{
    if (s.failure)
        std::rethrow_exception(s.failure);
    if (s.entity_refused)
        throw std::runtime_error(position_text(s.parser, "entity declarations are not accepted"));
    const char* message = XML_ErrorString(XML_GetErrorCode(s.parser));
    throw std::runtime_error(position_text(s.parser, message ? message : ""));
}

}  // namespace

std::string too_long_message(uint64_t length)
{
    return "manifest of " + std::to_string(length) + " bytes is larger than the limit of " +
           std::to_string(k_max_manifest_bytes) + " bytes.\n";
}

void load_stream(const char* bytes, size_t length, handler_context_t& context)
{
    if (length > k_max_manifest_bytes)
        throw std::runtime_error(too_long_message(length));
    parser_owner_t owner;
    if (!owner.get())
        throw std::runtime_error("cannot create an XML parser.\n");

    parse_state_t state;
    state.parser = owner.get();
    state.context = &context;
    state.stack.push_back(&tree_root());
    XML_SetUserData(state.parser, &state);
    XML_SetElementHandler(state.parser, start_element, end_element);
    XML_SetEntityDeclHandler(state.parser, refuse_entity);

    if (XML_Parse(state.parser, bytes, static_cast<int>(length), XML_FALSE) != XML_STATUS_OK)
        raise_parse_error(state);
    // A document that ends early is reported only by the final call.
    if (XML_Parse(state.parser, "", 0, XML_TRUE) != XML_STATUS_OK)
        raise_parse_error(state);
}
