#include "tests/ie_standin/page_parser.h"

#include "support/text.h"
#include "tests/ie_standin/browser.h"
#include "tests/ie_standin/form_ends.h"
#include "tests/ie_standin/page_text.h"
#include "tests/ie_standin/page_urls.h"
#include "tests/ie_standin/text_node.h"

#include <gumbo.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <stdexcept>

namespace ie_standin {
namespace {

// Frames within frames are loaded this deep, and this many per page at most (a page that
// frames itself would otherwise never end).
constexpr int k_max_frame_depth = 8;
constexpr int k_max_frames = 256;
// The parser looks through its stack of open elements for many tags, so nesting costs the square
// of its depth; deeper HTML is cut here (the tree holds what came before), which no real page
// reaches. The builder API makes deeper trees.
constexpr unsigned k_max_tree_depth = 10000;
const wchar_t k_test_prefix[] = L"data-standin-";

class gumbo_output {
public:
    explicit gumbo_output(const std::string& text)
    {
        GumboOptions options = kGumboDefaultOptions;
        options.max_tree_depth = k_max_tree_depth;
        options.max_attributes = -1;
        options.max_errors = 0;
        output_ = gumbo_parse_with_options(&options, text.data(), text.size());
        if (!output_)
            throw std::runtime_error("HTML not parsed");
    }
    ~gumbo_output() { gumbo_destroy_output(output_); }
    gumbo_output(const gumbo_output&) = delete;
    gumbo_output& operator=(const gumbo_output&) = delete;
    const GumboNode* document() const { return output_->document; }

private:
    GumboOutput* output_ = nullptr;
};

std::wstring wide(const char* utf8) { return utf8 ? utf8_to_wide(utf8) : std::wstring(); }

bool is_form_associated(const element& e)
{
    return e.is(L"input") || e.is(L"select") || e.is(L"textarea") || e.is(L"button") || e.is(L"fieldset")
           || e.is(L"object") || e.is(L"output") || e.is(L"keygen");
}

bool is_embedding(const element& e)
{
    return e.is(L"frame") || e.is(L"iframe") || e.is(L"object") || e.is(L"embed") || e.is(L"applet");
}

struct frame_settings {
    element* e;
    int accessible = -1;   // -1: by site
    std::wstring browser_faults;
};

struct positioned {
    std::size_t offset;
    element* e;
};

// One page being built: the gumbo tree walked without recursion into stand-in nodes.
class page_builder {
public:
    page_builder(const std::string& text, const std::wstring& url, const std::wstring& ready_state,
                 const page_source* frames, int depth, int& frames_loaded)
        : text_(text), url_(url), frames_(frames), depth_(depth), frames_loaded_(frames_loaded)
    {
        document_ = document::create(url, ready_state);
        document_->set_root(nullptr);
    }

    standin_ptr<document> build()
    {
        gumbo_output parsed(text_);
        convert(parsed.document());
        associate_forms();
        for (auto& s : selections_)
            s.first->choose(s.second);
        if (element* body = document_->body())
            document_->set_active_element(static_cast<IHTMLElement*>(body));
        load_frames();
        return document_;
    }

private:
    struct pending {
        const GumboNode* g;
        node* parent;
        bool in_form;
    };

    std::size_t offset_of(const GumboStringPiece& piece) const
    {
        return static_cast<std::size_t>(piece.data - text_.data());
    }

    void convert(const GumboNode* root)
    {
        std::vector<pending> stack;
        const GumboVector& top = root->v.document.children;
        for (unsigned i = 0; i < top.length; ++i) {
            const auto* g = static_cast<const GumboNode*>(top.data[i]);
            if (g->type == GUMBO_NODE_COMMENT) {
                document_->add_comment(wide(g->v.text.text), !document_->root());
            } else if (g->type == GUMBO_NODE_ELEMENT && !document_->root()) {
                auto e = make_element(*g, false);
                document_->set_root(e.get());
                push_children(*g, e.get(), false, stack);
            }
        }
        while (!stack.empty()) {
            const pending p = stack.back();
            stack.pop_back();
            switch (p.g->type) {
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_WHITESPACE:
            case GUMBO_NODE_CDATA:
                p.parent->append(text_node::create(wide(p.g->v.text.text)).get());
                break;
            case GUMBO_NODE_COMMENT:
                p.parent->append(text_node::create_comment(wide(p.g->v.text.text)).get());
                break;
            case GUMBO_NODE_ELEMENT:
            case GUMBO_NODE_TEMPLATE: {
                auto e = make_element(*p.g, p.in_form);
                p.parent->append(e.get());
                if (e->is(L"noscript"))
                    append_raw_text(*p.g, *e);
                else
                    push_children(*p.g, e.get(), p.in_form || e->is(L"form"), stack);
                break;
            }
            default:
                break;
            }
        }
    }

    static void push_children(const GumboNode& g, node* parent, bool in_form, std::vector<pending>& stack)
    {
        const GumboVector& children = g.v.element.children;
        for (unsigned i = children.length; i > 0; --i)
            stack.push_back({ static_cast<const GumboNode*>(children.data[i - 1]), parent, in_form });
    }

    // Scripts run in the browser, so NOSCRIPT holds its source text, not elements.
    void append_raw_text(const GumboNode& g, element& e)
    {
        const GumboElement& el = g.v.element;
        std::wstring raw;
        if (el.original_tag.length && el.original_end_tag.length) {
            const std::size_t from = offset_of(el.original_tag) + el.original_tag.length;
            const std::size_t to = offset_of(el.original_end_tag);
            if (to > from)
                raw = utf8_to_wide(text_.substr(from, to - from));
        } else {
            std::vector<const GumboNode*> stack{ &g };
            std::string text;
            while (!stack.empty()) {
                const GumboNode* n = stack.back();
                stack.pop_back();
                if (n->type == GUMBO_NODE_ELEMENT || n->type == GUMBO_NODE_TEMPLATE) {
                    for (unsigned i = n->v.element.children.length; i > 0; --i)
                        stack.push_back(static_cast<const GumboNode*>(n->v.element.children.data[i - 1]));
                } else if (n->type != GUMBO_NODE_COMMENT && n->type != GUMBO_NODE_DOCUMENT) {
                    text += n->v.text.text;
                }
            }
            raw = utf8_to_wide(text);
        }
        if (!raw.empty())
            e.append_text(raw);
    }

    standin_ptr<element> make_element(const GumboNode& g, bool in_form)
    {
        const GumboElement& el = g.v.element;
        std::wstring tag = el.tag == GUMBO_TAG_UNKNOWN && el.name ? wide(el.name) : wide(gumbo_normalized_tagname(el.tag));
        if (tag.empty())
            tag = el.name ? wide(el.name) : L"unknown";
        auto e = element::create(lower_text(tag));
        frame_settings frame{ e.get() };
        std::wstring typed;
        bool has_typed = false;
        for (unsigned i = 0; i < el.attributes.length; ++i) {
            const auto* a = static_cast<const GumboAttribute*>(el.attributes.data[i]);
            const std::wstring name = wide(a->name);
            const std::wstring value = wide(a->value);
            if (name.compare(0, wcslen(k_test_prefix), k_test_prefix) != 0) {
                e->append_attribute(name, value);
                continue;
            }
            const std::wstring what = name.substr(wcslen(k_test_prefix));
            if (what == L"box") {
                std::wistringstream numbers(value);
                LONG l = 0, t = 0, w = 0, h = 0;
                if (!(numbers >> l >> t >> w >> h))
                    throw std::runtime_error("data-standin-box needs left, top, width and height");
                e->set_box(l, t, w, h);
            } else if (what == L"typed") {
                typed = value;
                has_typed = true;
            } else if (what == L"selected") {
                selections_.emplace_back(e.get(), static_cast<LONG>(_wtoi(value.c_str())));
            } else if (what == L"fail") {
                if (!e->faults().parse(value))
                    throw std::runtime_error("data-standin-fail cannot be read");
            } else if (what == L"document-fail") {
                if (!document_->faults().parse(value))
                    throw std::runtime_error("data-standin-document-fail cannot be read");
            } else if (what == L"ready") {
                document_->set_ready_state(value);
            } else if (what == L"access") {
                if (value != L"denied" && value != L"allowed")
                    throw std::runtime_error("data-standin-access is denied or allowed");
                frame.accessible = value == L"allowed";
            } else if (what == L"browser-fail") {
                frame.browser_faults = value;
            } else {
                throw std::runtime_error("unknown test attribute " + wide_to_utf8(name));
            }
        }
        if (has_typed)
            e->set(L"value", typed);
        if (is_embedding(*e))
            embeddings_.push_back(frame);
        if (el.original_tag.length) {
            if (e->is(L"form"))
                forms_.push_back({ offset_of(el.original_tag), e.get() });
            else if (!in_form && is_form_associated(*e))
                orphans_.push_back({ offset_of(el.original_tag), e.get() });
        }
        return e;
    }

    // The parser's form pointer: a control that no FORM encloses still belongs to the form whose
    // start tag came before it when no "</form>" came in between (a FORM opened inside a table).
    void associate_forms()
    {
        if (forms_.empty() || orphans_.empty())
            return;
        const auto by_offset = [](const positioned& a, const positioned& b) { return a.offset < b.offset; };
        std::stable_sort(forms_.begin(), forms_.end(), by_offset);
        std::stable_sort(orphans_.begin(), orphans_.end(), by_offset);
        const std::vector<std::size_t> ends = form_end_tags(text_);
        std::size_t next_form = 0, next_end = 0;
        element* pointer = nullptr;
        for (const positioned& o : orphans_) {
            for (;;) {
                const std::size_t form_at = next_form < forms_.size() ? forms_[next_form].offset : SIZE_MAX;
                const std::size_t end_at = next_end < ends.size() ? ends[next_end] : SIZE_MAX;
                if (form_at > o.offset && end_at > o.offset)
                    break;
                if (form_at < end_at) {
                    pointer = forms_[next_form++].e;
                } else {
                    pointer = nullptr;
                    ++next_end;
                }
            }
            if (pointer)
                o.e->set_form(pointer);
        }
    }

    std::wstring base_url() const
    {
        for (element* b : document_->elements(L"base")) {
            const std::wstring href = b->text_attribute(L"href");
            if (!href.empty())
                return resolve_url(url_, href);
        }
        return url_;
    }

    void load_frames()
    {
        const std::wstring base = base_url();
        for (const frame_settings& f : embeddings_) {
            if (!f.e->is(L"frame") && !f.e->is(L"iframe")) {
                document_->add_embedded_object();
                continue;
            }
            const std::wstring src = f.e->text_attribute(L"src");
            const std::wstring url = src.empty() ? L"about:blank" : resolve_url(base, src);
            std::string bytes;
            const bool load = frames_ && depth_ < k_max_frame_depth && frames_loaded_ < k_max_frames
                              && url != L"about:blank" && frames_->fetch(url, bytes);
            if (load)
                ++frames_loaded_;
            page_builder inner(load ? page_text_utf8(bytes) : std::string(), url, L"complete", frames_, depth_ + 1,
                               frames_loaded_);
            auto content = inner.build();
            const bool accessible = f.accessible >= 0 ? f.accessible == 1 : same_site(url_, url);
            browser* b = document_->add_frame(f.e, content.get(), accessible);
            if (!f.browser_faults.empty() && !b->faults().parse(f.browser_faults))
                throw std::runtime_error("data-standin-browser-fail cannot be read");
        }
    }

    const std::string text_;
    std::wstring url_;
    const page_source* frames_;
    int depth_;
    int& frames_loaded_;
    standin_ptr<document> document_;
    std::vector<frame_settings> embeddings_;
    std::vector<positioned> forms_;
    std::vector<positioned> orphans_;
    std::vector<std::pair<element*, LONG>> selections_;
};

standin_ptr<document> build_page(const std::string& utf8, const std::wstring& url, const std::wstring& ready_state,
                                 const page_source* frames)
{
    int frames_loaded = 0;
    page_builder builder(utf8, url, ready_state, frames, 0, frames_loaded);
    return builder.build();
}

bool is_folder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring folder_of(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

} // namespace

standin_ptr<document> parse_page(const std::string& html, const page_options& options)
{
    const std::string text = page_text_utf8(html);
    std::wstring url = options.url;
    if (url.empty())
        url = saved_from_url(text);
    if (url.empty())
        url = L"about:blank";
    return build_page(text, url, options.ready_state, options.frames);
}

standin_ptr<document> load_page(const page_source& source, const std::wstring& url, const std::wstring& ready_state)
{
    std::string bytes;
    source.fetch(url, bytes);
    return build_page(page_text_utf8(bytes), url, ready_state, &source);
}

standin_ptr<document> load_page_file(const std::wstring& path, const std::wstring& url)
{
    std::string bytes;
    if (!read_file_bytes(path, bytes))
        throw std::runtime_error("page file not read: " + wide_to_utf8(path));
    const std::string text = page_text_utf8(bytes);
    std::wstring address = url.empty() ? saved_from_url(text) : url;
    if (address.empty())
        address = file_url(path);
    page_folder folder(folder_of(path), address);
    return build_page(text, address, L"complete", &folder);
}

std::wstring pages_folder()
{
    wchar_t module[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, module, MAX_PATH);
    const std::wstring exe_folder = folder_of(std::wstring(module, n < MAX_PATH ? n : 0));
    if (is_folder(exe_folder + L"\\pages"))
        return exe_folder + L"\\pages";
    return folder_of(exe_folder) + L"\\pages";
}

standin_ptr<document> test_page(const std::wstring& name, const std::wstring& url)
{
    const std::wstring folder = pages_folder();
    const std::wstring address = url.empty() ? L"https://www.example.com/" + name : url;
    std::string bytes;
    if (!read_file_bytes(folder + L"\\" + name, bytes))
        throw std::runtime_error("test page missing: " + wide_to_utf8(folder + L"\\" + name));
    page_folder source(folder, address);
    return build_page(page_text_utf8(bytes), address, L"complete", &source);
}

} // namespace ie_standin
