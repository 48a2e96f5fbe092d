#pragma once
// A text or comment node of a stand-in page. Text nodes answer IHTMLDOMNode and
// IHTMLDOMTextNode (data, length); comments answer IHTMLDOMNode only (nodeType 8, nodeName
// "#comment", nodeValue the comment's text).
#include "tests/ie_standin/node.h"

#include <string>

namespace ie_standin {

class text_node : public node, public IHTMLDOMTextNode_notimpl<> {
public:
    static standin_ptr<text_node> create(const std::wstring& text);
    static standin_ptr<text_node> create_comment(const std::wstring& text);

    HRESULT internal_query_interface(REFIID riid, void** object) noexcept;

    LONG node_type() const noexcept override { return comment_ ? comment_type : text_type; }
    const std::wstring& text() const noexcept { return text_; }
    void set_text(const std::wstring& text) { text_ = text; }

    // IHTMLDOMTextNode
    HRESULT STDMETHODCALLTYPE get_data(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE get_length(LONG* p) override;
    HRESULT STDMETHODCALLTYPE toString(BSTR* String) override;

protected:
    std::wstring node_name() const override { return comment_ ? L"#comment" : L"#text"; }
    HRESULT node_value(VARIANT* p) const override;

private:
    std::wstring text_;
    bool comment_ = false;
};

} // namespace ie_standin
