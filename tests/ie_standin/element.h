#pragma once
// A page element of the stand-in: IHTMLElement with attributes, IHTMLElement2 (elements below it
// by tag name), IHTMLDOMNode, and for INPUT elements IHTMLInputElement.
//
// Attributes behave as in the browser: names compare without regard to case unless flag 1
// (case-sensitive) is given; a missing attribute reads as VT_NULL with S_OK; getAttribute with
// flag 2 hands the value back as a string; values keep the variant type they were set with.
// outerHTML is rebuilt from the tag and the attributes in the order they were first set, then the
// children's outerHTML and the end tag, so a value attribute shows in it, also in a container's,
// as it does in the browser. An element holds its children; they do not point back.
#include "tests/ie_standin/notimpl_bases.h"
#include "tests/ie_standin/standin_object.h"
#include "support/com/variant.h"

#include <string>
#include <utility>
#include <vector>

namespace ie_standin {

class element : public standin_root,
                public IHTMLElement_notimpl<>,
                public IHTMLElement2_notimpl<>,
                public IHTMLDOMNode_notimpl<>,
                public IHTMLInputElement_notimpl<> {
public:
    // tag as written in the page ("input", "html"); tagName answers it in capitals.
    static standin_ptr<element> create(const std::wstring& tag);

    HRESULT internal_query_interface(REFIID riid, void** object) noexcept;

    // Test side.
    void set_tag(const std::wstring& tag);
    void set(const std::wstring& name, const std::wstring& value);   // a string attribute
    void set(const std::wstring& name, const VARIANT& value);
    bool has(const std::wstring& name) const;
    // The stored value (VT_NULL when missing), compared without regard to case.
    hvcom::variant_owner get(const std::wstring& name) const;
    std::wstring outer_html() const;
    std::wstring tag() const { return tag_; }
    void append(hvcom::com_object<element>* child);

    // IHTMLElement
    HRESULT STDMETHODCALLTYPE setAttribute(BSTR strAttributeName, VARIANT AttributeValue, LONG lFlags) override;
    HRESULT STDMETHODCALLTYPE getAttribute(BSTR strAttributeName, LONG lFlags, VARIANT* AttributeValue) override;
    HRESULT STDMETHODCALLTYPE removeAttribute(BSTR strAttributeName, LONG lFlags, VARIANT_BOOL* pfSuccess) override;
    HRESULT STDMETHODCALLTYPE get_tagName(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE get_id(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE get_outerHTML(BSTR* p) override;

    // IHTMLElement2: the elements below this one with that tag ("*": all), in document order.
    HRESULT STDMETHODCALLTYPE getElementsByTagName(BSTR v, IHTMLElementCollection** pelColl) override;

    // IHTMLDOMNode
    HRESULT STDMETHODCALLTYPE get_nodeType(LONG* p) override;
    HRESULT STDMETHODCALLTYPE get_nodeName(BSTR* p) override;

    // IHTMLInputElement (answered only by INPUT elements)
    HRESULT STDMETHODCALLTYPE get_type(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE put_value(BSTR v) override;
    HRESULT STDMETHODCALLTYPE get_value(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE get_name(BSTR* p) override;

private:
    using attribute = std::pair<std::wstring, hvcom::variant_owner>;
    attribute* find(const std::wstring& name, bool case_sensitive);
    const attribute* find(const std::wstring& name, bool case_sensitive) const;
    std::wstring string_attribute(const std::wstring& name) const;
    bool is_input() const;
    void collect(const std::wstring& lower_tag, std::vector<hvcom::com_ptr<IHTMLElement>>& found) const;

    std::wstring tag_;
    std::vector<attribute> attributes_;
    std::vector<standin_ptr<element>> children_;
};

} // namespace ie_standin
