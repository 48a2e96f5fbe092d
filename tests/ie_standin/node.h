#pragma once
// A node of a stand-in page: the common part of elements, text nodes and comments, with the
// IHTMLDOMNode calls that walk the tree.
//
// A node holds a reference on each of its children; children point back to their parent, and
// every node of a document's tree to the document, without a reference (the browser's objects
// do not keep each other alive in a cycle). A parent that goes clears its children's back
// pointers, a document that goes clears its nodes' document pointers, so a node that a test or
// the plug-in still holds answers as a node outside any tree (parentNode null). Trees are
// released without recursion, so a page a hundred thousand levels deep does not exhaust the
// stack.
//
// IHTMLDOMNode, as the browser answers it:
//   nodeType       1 element, 3 text, 8 comment (9 for the document itself)
//   nodeName       the tag in capitals, "#text", "#comment"
//   nodeValue      the text of a text or comment node (VT_BSTR), VT_NULL for an element
//   parentNode     S_OK with null for a node without parent; the root element's parent is the
//                  document (its IHTMLDOMNode, nodeType 9)
//   childNodes     a new IHTMLDOMChildrenCollection over the children as they are now
//   firstChild, lastChild, previousSibling, nextSibling: S_OK with null when there is none
#include "tests/ie_standin/faults.h"
#include "tests/ie_standin/notimpl_bases.h"
#include "tests/ie_standin/standin_object.h"

#include <string>
#include <vector>

namespace ie_standin {

class document;
class element;

class node : public standin_root, public IHTMLDOMNode_notimpl<> {
public:
    enum : LONG { element_type = 1, text_type = 3, comment_type = 8, document_type = 9 };

    virtual LONG node_type() const noexcept = 0;
    element* as_element() noexcept;
    const element* as_element() const noexcept;
    IHTMLDOMNode* dom() noexcept { return static_cast<IHTMLDOMNode*>(this); }

    // --- test side: the tree ---
    node* parent() const noexcept { return parent_; }
    document* owner() const noexcept { return owner_; }
    std::size_t child_count() const noexcept { return children_.size(); }
    node* child(std::size_t i) const noexcept { return i < children_.size() ? children_[i].get() : nullptr; }
    std::size_t index_in_parent() const noexcept { return index_; }
    // Appends child (taking a reference); a child that has a parent is moved from it first. The
    // child's subtree joins this node's document.
    void append(node* child);
    // Removes the child at i (its reference is released; it keeps its own subtree).
    void remove_child(std::size_t i);
    // Text of this subtree (text nodes in document order; comments left out).
    std::wstring text_content() const;

    // Failures injected into this node's calls (see faults.h).
    fault_table& faults() noexcept { return faults_; }
    const fault_table& faults() const noexcept { return faults_; }

    // IHTMLDOMNode
    HRESULT STDMETHODCALLTYPE get_nodeType(LONG* p) override;
    HRESULT STDMETHODCALLTYPE get_parentNode(IHTMLDOMNode** p) override;
    HRESULT STDMETHODCALLTYPE hasChildNodes(VARIANT_BOOL* fChildren) override;
    HRESULT STDMETHODCALLTYPE get_childNodes(IDispatch** p) override;
    HRESULT STDMETHODCALLTYPE get_nodeName(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE get_nodeValue(VARIANT* p) override;
    HRESULT STDMETHODCALLTYPE get_firstChild(IHTMLDOMNode** p) override;
    HRESULT STDMETHODCALLTYPE get_lastChild(IHTMLDOMNode** p) override;
    HRESULT STDMETHODCALLTYPE get_previousSibling(IHTMLDOMNode** p) override;
    HRESULT STDMETHODCALLTYPE get_nextSibling(IHTMLDOMNode** p) override;

protected:
    node() noexcept = default;
    ~node();

    virtual std::wstring node_name() const = 0;
    // The nodeValue; elements answer VT_NULL.
    virtual HRESULT node_value(VARIANT* p) const;

    fault_table faults_;

private:
    friend class document;
    // Sets the document of this node and of every node below it.
    void adopt(document* owner) noexcept;
    HRESULT hand_out(node* n, IHTMLDOMNode** p) noexcept;

    node* parent_ = nullptr;
    document* owner_ = nullptr;
    std::size_t index_ = 0;
    std::vector<hvcom::com_ptr<node>> children_;
};

// Hands a text out as a new BSTR (E_POINTER for a null out pointer, E_OUTOFMEMORY).
HRESULT hand_out_text(const std::wstring& text, BSTR* out) noexcept;

// The shape of the model's getters: the out-value cleared, the call counted (and failed when a
// failure is injected), then the value handed out; allocation failure becomes E_OUTOFMEMORY.
template <class F>
HRESULT answer_text(fault_table& faults, const wchar_t* call, BSTR* out, F&& text) noexcept
{
    if (out)
        *out = nullptr;
    if (HRESULT hr = faults.check(call))
        return hr;
    try {
        return hand_out_text(text(), out);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

template <class T, class F>
HRESULT answer_value(fault_table& faults, const wchar_t* call, T* out, T cleared, F&& value) noexcept
{
    if (!out)
        return E_POINTER;
    *out = cleared;
    if (HRESULT hr = faults.check(call))
        return hr;
    try {
        *out = value();
        return S_OK;
    } catch (...) {
        *out = cleared;
        return E_OUTOFMEMORY;
    }
}

} // namespace ie_standin
