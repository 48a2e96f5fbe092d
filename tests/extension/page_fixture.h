#pragma once
// Tests of the page-control layer on pages of the page model, with tracing into a recording
// storage and a check that every stand-in object of a test is gone at its end.
#include "support/text.h"
#include "tests/extension/trace_checks.h"
#include "tests/ie_standin/page_model.h"
#include "tests/trace/trace_fixture.h"

#include <string>

class PageTest : public tracetest::TracingOn {
protected:
    void SetUp() override
    {
        TracingOn::SetUp();
        baseline_ = ie_standin::live_objects();
    }
    void TearDown() override
    {
        EXPECT_EQ(baseline_, ie_standin::live_objects()) << "stand-in objects outlived the test";
        TracingOn::TearDown();
    }

    static ie_standin::standin_ptr<ie_standin::document> page(const std::string& html,
                                                               const std::wstring& url = L"https://bank.example/login")
    {
        ie_standin::page_options options;
        options.url = url;
        return ie_standin::parse_page(html, options);
    }

    LONG baseline_ = 0;
};

inline IHTMLDocument2* doc2(ie_standin::document* d) { return static_cast<IHTMLDocument2*>(d); }
inline IHTMLElement* el(ie_standin::element* e) { return static_cast<IHTMLElement*>(e); }
inline std::string narrow(const std::wstring& text) { return wide_to_utf8(text); }
