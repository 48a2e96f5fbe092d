#include "tests/ie_standin/node.h"

#include "tests/ie_standin/children_collection.h"
#include "tests/ie_standin/document.h"
#include "tests/ie_standin/element.h"
#include "tests/ie_standin/text_node.h"

namespace ie_standin {
namespace {

// Children of nodes being destroyed wait here instead of being released inside their parent's
// destructor, so the release of a deep tree never nests.
thread_local std::vector<hvcom::com_ptr<node>>* t_release_queue = nullptr;

void release_without_recursion(std::vector<hvcom::com_ptr<node>>&& children)
{
    if (t_release_queue) {
        for (auto& c : children)
            t_release_queue->push_back(std::move(c));
        return;
    }
    std::vector<hvcom::com_ptr<node>> queue(std::move(children));
    t_release_queue = &queue;
    while (!queue.empty()) {
        hvcom::com_ptr<node> last = std::move(queue.back());
        queue.pop_back();
        last = nullptr;   // may queue that node's children
    }
    t_release_queue = nullptr;
}

} // namespace

HRESULT hand_out_text(const std::wstring& text, BSTR* out) noexcept
{
    if (!out)
        return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

node::~node()
{
    for (auto& c : children_)
        c->parent_ = nullptr;
    release_without_recursion(std::move(children_));
}

element* node::as_element() noexcept
{
    return node_type() == element_type ? static_cast<element*>(this) : nullptr;
}

const element* node::as_element() const noexcept
{
    return node_type() == element_type ? static_cast<const element*>(this) : nullptr;
}

void node::append(node* child)
{
    if (!child || child == this)
        return;
    hvcom::com_ptr<node> keep(child);
    if (node* old = child->parent_)
        old->remove_child(child->index_);
    child->parent_ = this;
    child->index_ = children_.size();
    children_.push_back(std::move(keep));
    if (child->owner_ != owner_)
        child->adopt(owner_);
}

void node::remove_child(std::size_t i)
{
    if (i >= children_.size())
        return;
    hvcom::com_ptr<node> removed = std::move(children_[i]);
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
    for (std::size_t k = i; k < children_.size(); ++k)
        children_[k]->index_ = k;
    removed->parent_ = nullptr;
    removed->adopt(nullptr);
}

void node::adopt(document* owner) noexcept
{
    std::vector<node*> pending{ this };
    while (!pending.empty()) {
        node* n = pending.back();
        pending.pop_back();
        n->owner_ = owner;
        for (auto& c : n->children_)
            pending.push_back(c.get());
    }
}

std::wstring node::text_content() const
{
    std::wstring text;
    std::vector<const node*> pending{ this };
    while (!pending.empty()) {
        const node* n = pending.back();
        pending.pop_back();
        if (n->node_type() == text_type)
            text += static_cast<const text_node*>(n)->text();
        for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it)
            pending.push_back(it->get());
    }
    return text;
}

HRESULT node::node_value(VARIANT* p) const
{
    V_VT(p) = VT_NULL;
    return S_OK;
}

HRESULT node::hand_out(node* n, IHTMLDOMNode** p) noexcept
{
    *p = n ? n->dom() : nullptr;
    if (*p)
        (*p)->AddRef();
    return S_OK;
}

HRESULT node::get_nodeType(LONG* p)
{
    if (!p)
        return E_POINTER;
    *p = 0;
    if (HRESULT hr = faults_.check(L"get_nodeType"))
        return hr;
    *p = node_type();
    return S_OK;
}

HRESULT node::get_parentNode(IHTMLDOMNode** p)
{
    if (!p)
        return E_POINTER;
    *p = nullptr;
    if (HRESULT hr = faults_.check(L"get_parentNode"))
        return hr;
    if (!parent_ && owner_ && owner_->root() == this) {
        *p = static_cast<IHTMLDOMNode*>(owner_);
        (*p)->AddRef();
        return S_OK;
    }
    return hand_out(parent_, p);
}

HRESULT node::hasChildNodes(VARIANT_BOOL* fChildren)
{
    if (!fChildren)
        return E_POINTER;
    *fChildren = children_.empty() ? VARIANT_FALSE : VARIANT_TRUE;
    return S_OK;
}

HRESULT node::get_childNodes(IDispatch** p)
{
    if (!p)
        return E_POINTER;
    *p = nullptr;
    if (HRESULT hr = faults_.check(L"get_childNodes"))
        return hr;
    try {
        auto collection = children_collection::create(children_);
        *p = static_cast<IHTMLDOMChildrenCollection*>(collection.get());
        (*p)->AddRef();
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT node::get_nodeName(BSTR* p)
{
    if (p)
        *p = nullptr;
    if (HRESULT hr = faults_.check(L"get_nodeName"))
        return hr;
    try {
        return hand_out_text(node_name(), p);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT node::get_nodeValue(VARIANT* p)
{
    if (!p)
        return E_POINTER;
    VariantInit(p);
    if (HRESULT hr = faults_.check(L"get_nodeValue"))
        return hr;
    return node_value(p);
}

HRESULT node::get_firstChild(IHTMLDOMNode** p)
{
    if (!p)
        return E_POINTER;
    *p = nullptr;
    return hand_out(children_.empty() ? nullptr : children_.front().get(), p);
}

HRESULT node::get_lastChild(IHTMLDOMNode** p)
{
    if (!p)
        return E_POINTER;
    *p = nullptr;
    return hand_out(children_.empty() ? nullptr : children_.back().get(), p);
}

HRESULT node::get_previousSibling(IHTMLDOMNode** p)
{
    if (!p)
        return E_POINTER;
    *p = nullptr;
    return hand_out(parent_ && index_ > 0 ? parent_->child(index_ - 1) : nullptr, p);
}

HRESULT node::get_nextSibling(IHTMLDOMNode** p)
{
    if (!p)
        return E_POINTER;
    *p = nullptr;
    return hand_out(parent_ ? parent_->child(index_ + 1) : nullptr, p);
}

} // namespace ie_standin
