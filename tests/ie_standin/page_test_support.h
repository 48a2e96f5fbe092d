#pragma once
// Small helpers of the page model's tests: they reach the model through COM, as the plug-in
// does, so a test checks what a caller sees.
#include "tests/ie_standin/page_model.h"

#include "support/com/bstr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace page_test {

using hvcom::bstr_owner;
using hvcom::com_ptr;
using hvcom::variant_owner;

// Leak check: every stand-in object made in a test is gone at its end.
class PageModelTest : public ::testing::Test {
protected:
    void SetUp() override { baseline_ = ie_standin::live_objects(); }
    void TearDown() override { EXPECT_EQ(baseline_, ie_standin::live_objects()) << "stand-in objects leaked"; }
    LONG baseline_ = 0;
};

inline IHTMLDocument2* doc2(ie_standin::document* d) { return static_cast<IHTMLDocument2*>(d); }
inline IHTMLElement* el(ie_standin::element* e) { return static_cast<IHTMLElement*>(e); }

// document.all.tags(tag) as the plug-in reads it.
inline com_ptr<IHTMLElementCollection> tags(ie_standin::document* d, const wchar_t* tag)
{
    com_ptr<IHTMLElementCollection> all;
    EXPECT_EQ(S_OK, doc2(d)->get_all(&all));
    com_ptr<IDispatch> disp;
    EXPECT_EQ(S_OK, all->tags(variant_owner::from_string(tag).in(), &disp));
    return disp.as<IHTMLElementCollection>();
}

inline LONG length(IHTMLElementCollection* c)
{
    LONG n = -1;
    EXPECT_EQ(S_OK, c->get_length(&n));
    return n;
}

template <class I>
com_ptr<I> item(IHTMLElementCollection* c, LONG i)
{
    com_ptr<IDispatch> disp;
    EXPECT_EQ(S_OK, c->item(variant_owner::from_i4(i).in(), variant_owner::from_i4(0).in(), &disp));
    return disp.as<I>();
}

// What IOleContainer::EnumObjects(OLECONTF_EMBEDDINGS) of a document gives, one Next at a time.
inline std::vector<com_ptr<IUnknown>> embedded_objects(IHTMLDocument2* d)
{
    std::vector<com_ptr<IUnknown>> found;
    com_ptr<IOleContainer> container;
    EXPECT_EQ(S_OK, hvcom::query_from(d, container));
    com_ptr<IEnumUnknown> objects;
    if (!container || container->EnumObjects(OLECONTF_EMBEDDINGS, &objects) != S_OK)
        return found;
    for (;;) {
        com_ptr<IUnknown> object;
        ULONG fetched = 0;
        if (objects->Next(1, &object, &fetched) != S_OK)
            break;
        EXPECT_EQ(1u, fetched);
        found.push_back(object);
    }
    return found;
}

inline std::wstring text_of(HRESULT hr, bstr_owner& b) { return hr == S_OK ? b.str() : L"<failed>"; }

inline std::wstring outer(IUnknown* e)
{
    com_ptr<IHTMLElement> element;
    hvcom::query_from(e, element);
    bstr_owner html;
    return element ? text_of(element->get_outerHTML(&html), html) : L"<no element>";
}

inline std::wstring string_attribute(IUnknown* e, const wchar_t* name)
{
    com_ptr<IHTMLElement> element;
    hvcom::query_from(e, element);
    variant_owner v;
    if (!element || element->getAttribute(bstr_owner(name).get(), 2, &v) != S_OK || v.vt() != VT_BSTR)
        return L"<none>";
    return V_BSTR(v.ptr()) ? V_BSTR(v.ptr()) : L"";
}

inline std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

} // namespace page_test
