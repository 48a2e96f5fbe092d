// The label of a control: the text of a LABEL element that names it, else the text around it,
// read outward from the control level by level until a stop node (another input, a form or
// select, or a division, table cell or row once some text was found).
//
// The walk keeps its own stack of the containers it is in, so a page nested a hundred thousand
// levels deep is walked like any other; the order of visits and the verdicts are those of a
// walk that calls itself for every descent and every climb.
#define HV_TRACE_SOURCE "include_extension/Controls"
#include "include_extension/Controls.h"

#include "include_extension/Utils.h"
#include "support/com/bstr.h"
#include "support/com/variant.h"
#include "support/text.h"
#include "trace/trace.h"

#include <algorithm>
#include <map>
#include <memory>

namespace {

const uint32_t trace_labels = 0x80;

std::wstring folded(const std::wstring& text)
{
    std::wstring copy = text;
    if (!copy.empty())
        CharLowerBuffW(&copy[0], static_cast<DWORD>(copy.size()));
    return copy;
}

bool is_text_block(const std::wstring& lower_tag)
{
    return lower_tag == L"div" || lower_tag == L"td" || lower_tag == L"tr";
}

std::string joined(const std::vector<std::string>& pieces, bool backward)
{
    std::string text;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i)
            text += ' ';
        text += pieces[backward ? pieces.size() - 1 - i : i];
    }
    return text;
}

} // namespace

// The LABEL elements of one document by the folded text of their htmlFor, in collection order,
// read once for all the controls of a list.
class label_index_t {
public:
    // What the walk of one LABEL gives: it starts at the LABEL and only descends, so its text and
    // whether it met a stop node depend on the LABEL alone, not on the control it is made for.
    struct walked_label {
        bool walked = false;
        bool stopped = false;
        std::string text;
    };
    struct document_labels {
        std::vector<hvcom::com_ptr<IHTMLDOMNode>> labels;       // collection order
        std::map<std::wstring, std::vector<std::size_t>> by_for;  // positions in labels
        std::vector<walked_label> walked;                         // by position, filled on first use
        // Per htmlFor text: the position of the first of its LABELs that gives text or stops
        // (the ones before it change nothing), npos when none does.
        std::map<std::wstring, std::size_t> deciding;
    };

    // The labels of document; null when its LABEL collection cannot be had.
    document_labels* of(IHTMLDocument2* document)
    {
        hvcom::com_ptr<IUnknown> identity;
        hvcom::query_from(document, identity);
        const auto known = m_documents.find(identity.get());
        if (known != m_documents.end())
            return known->second.labels.get();
        entry& e = m_documents[identity.get()];
        e.document = identity;
        e.labels = read(document);
        return e.labels.get();
    }

private:
    struct entry {
        hvcom::com_ptr<IUnknown> document;   // keeps the key's object alive
        std::unique_ptr<document_labels> labels;
    };

    static std::unique_ptr<document_labels> read(IHTMLDocument2* document)
    {
        hvcom::com_ptr<IHTMLElementCollection> all;
        hvcom::com_ptr<IDispatch> disp;
        hvcom::com_ptr<IHTMLElementCollection> tagged;
        LONG length = 0;
        if (CHECK_HR(document->get_all(&all)) != S_OK || !all
            || CHECK_HR(all->tags(hvcom::variant_owner::from_string(L"label").in(), &disp)) != S_OK || !disp
            || FAILED(CHECK_HR(hvcom::query_from(disp.get(), tagged)))
            || CHECK_HR(tagged->get_length(&length)) != S_OK)
            return nullptr;
        auto result = std::make_unique<document_labels>();
        for (LONG i = 0; i < length; ++i) {
            hvcom::com_ptr<IDispatch> item;
            hvcom::com_ptr<IHTMLLabelElement> cpLabel;
            hvcom::com_ptr<IHTMLDOMNode> node;
            hvcom::bstr_owner esFor;
            if (CHECK_HR(tagged->item(hvcom::variant_owner::from_i4(i).in(), hvcom::variant_owner::from_i4(0).in(),
                                      &item)) != S_OK
                || !item || FAILED(CHECK_HR(hvcom::query_from(item.get(), cpLabel)))
                || FAILED(CHECK_HR(hvcom::query_from(item.get(), node)))
                || CHECK_HR(cpLabel->get_htmlFor(&esFor)) != S_OK || esFor.empty())
                continue;
            result->by_for[folded(esFor.str())].push_back(result->labels.size());
            result->labels.push_back(node);
        }
        result->walked.resize(result->labels.size());
        return result;
    }

    std::map<IUnknown*, entry> m_documents;
};

// One stage of the label search: the text collected from the walks it runs.
class label_walk_t {
public:
    label_walk_t(ffcontrol& control, bool backward) : m_control(control), m_backward(backward) {}

    // Walks the children of parent (from start on, when given), then climbs out of parent.
    void run(IHTMLDOMNode* parent, IHTMLDOMNode* start);
    bool empty() const { return m_pieces.empty(); }
    std::string text() const { return joined(m_pieces, m_backward); }

    // The position of the first LABEL named key that decides a control's LABEL stage; each LABEL
    // is walked once for all the controls of a list (on the record of the control that asks first).
    static std::size_t deciding_label(ffcontrol& control, label_index_t::document_labels& found,
                                      const std::wstring& key);

private:
    // A frame with a start node walks the start's siblings outward from it, one sibling to the
    // next; one without reads its parent's children in the walk's direction.
    struct frame {
        hvcom::com_ptr<IHTMLDOMNode> parent, start;
        hvcom::com_ptr<IHTMLDOMNode> sibling;   // the sibling visited last (the start at first)
        hvcom::com_ptr<IHTMLDOMChildrenCollection> children;
        LONG count = 0;
        LONG visited = 0;
        enum { reading, climbing, closing } step = reading;
    };

    void open(IHTMLDOMNode* parent, IHTMLDOMNode* start);
    void visit_child(frame& f, IHTMLDOMNode* child);
    void climb(frame& f);
    LabelStatus verdict(IHTMLDOMNode* node);
    void add_text(IHTMLDOMNode* text_node);

    ffcontrol& m_control;
    const bool m_backward;
    std::vector<std::string> m_pieces;   // in walk order
    std::vector<frame> m_stack;
};

void label_walk_t::run(IHTMLDOMNode* parent, IHTMLDOMNode* start)
{
    open(parent, start);
    while (!m_stack.empty()) {
        const std::size_t top = m_stack.size() - 1;
        switch (m_stack[top].step) {
        case frame::reading: {
            frame& f = m_stack[top];
            if (m_control.StopFindLabel || (!f.start && f.visited >= f.count)) {
                f.step = frame::climbing;
                break;
            }
            if (f.start) {
                hvcom::com_ptr<IHTMLDOMNode> next;
                const HRESULT hr =
                    m_backward ? f.sibling->get_previousSibling(&next) : f.sibling->get_nextSibling(&next);
                if (CHECK_HR(hr) != S_OK || !next) {
                    f.step = frame::climbing;
                    break;
                }
                f.sibling = next;
                visit_child(f, next.get());   // may open a frame: f is not used afterwards
                break;
            }
            const LONG index = m_backward ? f.count - 1 - f.visited : f.visited;
            ++f.visited;
            hvcom::com_ptr<IDispatch> item;
            hvcom::com_ptr<IHTMLDOMNode> child;
            if (CHECK_HR(f.children->item(index, &item)) == S_OK && item
                && SUCCEEDED(CHECK_HR(hvcom::query_from(item.get(), child))))
                visit_child(f, child.get());   // may open a frame: f is not used afterwards
            break;
        }
        case frame::climbing:
            m_stack[top].step = frame::closing;
            climb(m_stack[top]);
            break;
        case frame::closing:
            if (trace_category_on(trace_labels))
                trace_printf("'`I02`'nsr = 0x%X, rv_labaltext_ = %s", 0u, text().c_str());
            m_stack.pop_back();
            break;
        }
    }
}

void label_walk_t::open(IHTMLDOMNode* parent, IHTMLDOMNode* start)
{
    if (m_control.StopFindLabel)
        return;
    frame f;
    f.parent = parent;
    f.start = start;
    // The start's siblings are visited from it outward, so its own place is never searched for.
    if (start) {
        f.sibling = start;
        m_stack.push_back(std::move(f));
        return;
    }
    hvcom::com_ptr<IDispatch> cpdispChilds;
    if (CHECK_HR(parent->get_childNodes(&cpdispChilds)) != S_OK || !cpdispChilds
        || FAILED(CHECK_HR(hvcom::query_from(cpdispChilds.get(), f.children)))
        || CHECK_HR(f.children->get_length(&f.count)) != S_OK || f.count <= 0)
        f.step = frame::climbing;
    m_stack.push_back(std::move(f));
}

void label_walk_t::visit_child(frame& f, IHTMLDOMNode* child)
{
    LONG type = 0;
    if (CHECK_HR(child->get_nodeType(&type)) != S_OK)
        return;
    if (type == 3) {
        add_text(child);
    } else if (type == 1) {
        if (verdict(child) == LabelStatus_handle)
            open(child, nullptr);
    }
}

void label_walk_t::climb(frame& f)
{
    if (m_control.StopFindLabel || !f.start)
        return;
    hvcom::com_ptr<IHTMLDOMNode> cpdnParentParent;
    if (CHECK_HR(f.parent->get_parentNode(&cpdnParentParent)) != S_OK || !cpdnParentParent)
        return;
    const hvcom::com_ptr<IHTMLDOMNode> left = f.parent;   // f goes when the next frame is pushed
    if (verdict(left.get()) == LabelStatus_handle)
        open(cpdnParentParent.get(), left.get());
}

void label_walk_t::add_text(IHTMLDOMNode* text_node)
{
    hvcom::variant_owner cvValue;
    if (CHECK_HR(text_node->get_nodeValue(&cvValue)) != S_OK || cvValue.vt() != VT_BSTR
        || SysStringLen(V_BSTR(cvValue.ptr())) == 0)
        return;
    const std::wstring piece = TrimHTMLSpaces(bstr_to_wide(V_BSTR(cvValue.ptr())));
    if (!piece.empty())
        m_pieces.push_back(wide_to_utf8(piece));
}

LabelStatus label_walk_t::verdict(IHTMLDOMNode* node)
{
    LabelStatus status = LabelStatus_handle;
    hvcom::com_ptr<IHTMLElement> element;
    hvcom::bstr_owner tag_name;
    if (SUCCEEDED(hvcom::query_from(node, element)) && element && element->get_tagName(&tag_name) == S_OK) {
        const std::wstring tag = lower_wide(tag_name.str());
        if (tag == L"input") {
            hvcom::com_ptr<IHTMLInputElement> input;
            hvcom::bstr_owner type;
            if (SUCCEEDED(hvcom::query_from(node, input)) && input)
                status = input->get_type(&type) == S_OK && lower_wide(type.str()) == L"hidden" ? LabelStatus_handle
                                                                                               : LabelStatus_stop;
        } else if (tag == L"form" || tag == L"select") {
            status = LabelStatus_stop;
        } else if (!m_pieces.empty() && is_text_block(tag)) {
            status = LabelStatus_stop;
        } else if (tag == L"script" || tag == L"noscript") {
            status = LabelStatus_donthandle;
        }
    }
    if (status == LabelStatus_stop)
        m_control.StopFindLabel = true;
    if (status != LabelStatus_handle && trace_category_on(trace_labels))
        trace_printf("LabelStatus = %ls, StopFindLabel = %d, Node = %ls", labelstatus_name(status).c_str(),
                     m_control.StopFindLabel ? 1 : 0, GetElementOuterHTML(node).c_str());
    return status;
}

std::size_t label_walk_t::deciding_label(ffcontrol& control, label_index_t::document_labels& found,
                                         const std::wstring& key)
{
    const auto known = found.deciding.find(key);
    if (known != found.deciding.end())
        return known->second;
    std::size_t deciding = std::string::npos;
    const auto named = found.by_for.find(key);
    if (named != found.by_for.end()) {
        for (std::size_t position : named->second) {
            label_index_t::walked_label& result = found.walked[position];
            if (!result.walked) {
                control.StopFindLabel = false;
                label_walk_t walk(control, true);
                walk.run(found.labels[position].get(), nullptr);
                result.walked = true;
                result.text = walk.text();
                result.stopped = control.StopFindLabel;
                control.StopFindLabel = false;
            }
            if (!result.text.empty() || result.stopped) {
                deciding = position;
                break;
            }
        }
    }
    found.deciding.emplace(key, deciding);
    return deciding;
}

HRESULT ffcontrol::label(label_index_t* labels)
{
    hvcom::com_ptr<IHTMLElement> element = getDOMElement();
    if (!element)
        return E_POINTER;
    hvcom::com_ptr<IDispatch> disp;
    hvcom::com_ptr<IHTMLDocument2> cpdomdocument;
    if (CHECK_HR(element->get_document(&disp)) != S_OK || !disp
        || FAILED(hvcom::query_from(disp.get(), cpdomdocument)) || !cpdomdocument) {
        trace_error("cpdomdocument is null", 0);
        return E_FAIL;
    }
    // A walk of an earlier call leaves nothing behind that could silence this one.
    StopFindLabel = false;

    std::string text;
    if (kind == controlkind_psw || kind == controlkind_edit || kind == controlkind_list
        || kind == controlkind_check) {
        label_index_t own;
        label_index_t::document_labels* found = (labels ? labels : &own)->of(cpdomdocument.get());
        if (found) {
            if (m_esName.empty() && m_esId.empty()) {
                trace_error("m_esName and m_esId are empty", 0);
                return E_FAIL;
            }
            // The LABELs naming the control by name or by id are walked in collection order until
            // one gives text; a stop met on the way silences the rest. That is the first LABEL of
            // either text that decides.
            std::size_t first = std::string::npos;
            for (const std::wstring* key : { &m_esName, &m_esId })
                if (!key->empty())
                    first = std::min(first, label_walk_t::deciding_label(*this, *found, folded(*key)));
            if (first != std::string::npos) {
                const label_index_t::walked_label& decided = found->walked[first];
                text = decided.text;
                StopFindLabel = decided.stopped;
            }
        }
    }
    if (text.empty()) {
        hvcom::com_ptr<IHTMLDOMNode> parent;
        if (CHECK_HR(m_domelement->get_parentNode(&parent)) == S_OK && parent) {
            StopFindLabel = false;
            label_walk_t walk(*this, kind != controlkind_check);
            walk.run(parent.get(), m_domelement.get());
            text = walk.text();
        }
    }
    if (!text.empty())
        displayname = text;
    if (trace_category_on(trace_labels))
        trace_printf("'`I08`'Done with label = '%hs', ns = 0x%X", displayname.c_str(), 0u);
    return S_OK;
}

controllist_t::controllist_t(iecontrols& page, const std::string& address)
{
    label_index_t labels;
    controls.reserve(page.controls.size());
    for (ffcontrol& control : page.controls) {
        control.label(&labels);
        controls.push_back(control);   // the info part only
        if (!address.empty())
            controls.back().top = address;
        if (control.kind == controlkind_psw)
            for (const std::wstring* text : { &control.m_esName, &control.m_esId })
                if (!text->empty())
                    password_names.push_back(wide_to_utf8(*text));
    }
}

bool controllist_t::haspassword() const
{
    return std::any_of(controls.begin(), controls.end(),
                       [](const ffcontrolinfo& c) { return c.kind == controlkind_psw; });
}
