// The URL of a document and the trace line that names one.
#include "include_extension/document_url.h"

#include "tests/extension/page_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::wstring> lines(char type)
{
    std::vector<std::wstring> texts;
    for (const auto& r : tracetest::recorded())
        if (r.type == type)
            texts.push_back(r.text);
    return texts;
}

std::wstring pointer_text(const void* p)
{
    wchar_t text[16];
    std::swprintf(text, 16, L"%08X", static_cast<unsigned>(reinterpret_cast<uintptr_t>(p)));
    return text;
}

} // namespace

TEST_F(PageTest, TheTraceOfADocumentNeverShowsItsQueryOrFragment)
{
    const struct {
        const wchar_t* url;
        const wchar_t* traced;
    } cases[] = {
        { L"https://bank.example/login?user=me&password=s3cret", L"https://bank.example/login + params ..." },
        { L"https://bank.example/login#token=s3cret", L"https://bank.example/login + params ..." },
        { L"https://bank.example/login", L"https://bank.example/login" },
    };
    for (const auto& c : cases) {
        tracetest::clear_recorded();
        auto d = page("<input name=x>", c.url);
        EXPECT_EQ(c.url, getURL(doc2(d.get())));
        trace_document("document ", doc2(d.get()));
        EXPECT_EQ(std::vector<std::wstring>{ L"document [" + pointer_text(d.get()) + L"]." + c.traced }, lines('U'))
            << c.url;
    }
}

TEST_F(PageTest, ADocumentWhoseUrlCannotBeReadHasAnEmptyOne)
{
    auto d = page("<html data-standin-document-fail='get_URL'><input name=x></html>");
    EXPECT_EQ(L"", getURL(doc2(d.get())));
    EXPECT_EQ(std::vector<std::wstring>{ L"-2147467259 bad URL" }, lines('E'));

    tracetest::clear_recorded();
    trace_document("doc ", doc2(d.get()));
    EXPECT_EQ(std::vector<std::wstring>{ L"doc [" + pointer_text(d.get()) + L"].empty URL" }, lines('U'));

    tracetest::clear_recorded();
    EXPECT_EQ(L"", getURL(nullptr));
    EXPECT_EQ(std::vector<std::wstring>{ L"-2147467261 bad URL" }, lines('E'));
}
