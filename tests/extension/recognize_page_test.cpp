// Recognition of the tab's page end to end: the stand-in agent publishes its lookup cache, the
// browser helper object finds the manifests it names for the page's domain, loads them from
// their files, matches them against the page's controls and keeps the count per document.
#include "include_extension/document_ids.h"
#include "manifest/recognition.h"
#include "support/text.h"

#include "tests/extension/extension_fixture.h"
#include "tests/extension/stored_manifest.h"
#include "tests/extension/trace_checks.h"
#include "tests/ie_standin/page_model.h"
#include "tests/standins/agent/agent_standin_client.h"
#include "tests/standins/agent/lookup_cache_image.h"
#include "tests/trace/recording_storage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using agent_standin::cache_entry_t;

namespace {

const char login_html[] = "<form name=login><input id=user name=user><input type=password id=pass name=pass>"
                          "<input type=submit value=Go></form>";

// A manifest of one form that fills the login page's user and password fields.
std::string login_manifest(const std::string& murl, const std::string& choosename, const std::string& password_id = "pass")
{
    const std::string names =
        "101:login^dot;user^dot;user:login:login^dot;" + password_id + "^dot;" + password_id;
    return "<manifest><forms><form><detection web_murl='" + murl + "' web_checkurl='1' names_ext='" + names +
           "'/><options choosename='" + choosename +
           "'/><fields><field type='edit' dbname='user' path_ext='[sid]0.1.2..' useit='1'/>"
           "<field type='edit' dbname='pass' path_ext='[sid]0.3.2..' password='1' useit='1'/></fields></form>"
           "</forms></manifest>";
}

class RecognizePage : public ExtensionTest {
protected:
    void SetUp() override
    {
        ExtensionTest::SetUp();
        ASSERT_TRUE(agent_.running());
        sit();
        ext_->set_active(true);
    }
    void TearDown() override
    {
        agent_.write_lookup_cache({});
        shown_ = nullptr;
        ExtensionTest::TearDown();
    }

    // The tab shows this page, given an identifier as activation gives one.
    ie_standin::document* show(const std::string& html, const std::wstring& url, bool identified = true)
    {
        ie_standin::page_options options;
        options.url = url;
        shown_ = ie_standin::parse_page(html, options);
        browser_->show(shown_.get());
        if (identified) {
            EXPECT_TRUE(ensure_assoc(static_cast<IHTMLDocument2*>(shown_.get())));
        }
        return shown_.get();
    }

    // The agent publishes entries for these manifests (in this chain order).
    void publish(const std::vector<const stored_manifest_t*>& files)
    {
        std::vector<cache_entry_t> entries;
        for (const stored_manifest_t* f : files)
            entries.push_back(f->entry);
        ASSERT_TRUE(agent_.write_lookup_cache(agent_standin::lookup_cache_image_t(entries).bytes()));
    }

    // What the boolean form answers, and whether it took the answer from the page-state cache.
    bool recognised(bool& from_cache)
    {
        tracetest::clear_recorded();
        const bool result = ext_->recognizePage();
        from_cache = traced('U', L"form(s) in page state cache");
        return result;
    }

    agent_standin::standin_agent_t agent_;
    ie_standin::standin_ptr<ie_standin::document> shown_;
};

TEST_F(RecognizePage, APageIsRecognisedThroughTheAgentsCache)
{
    show(login_html, L"https://login.bank.example/login?next=%2Fhome");
    const stored_manifest_t own(login_manifest("https://login.bank.example/login", "Bank"), "bank.example", false);
    const stored_manifest_t elsewhere(login_manifest("https://other.example/", "Other"), "other.example", false);
    publish({ &elsewhere, &own });

    recognition_t record;
    EXPECT_EQ(1u, ext_->recognizePage(record));
    ASSERT_EQ(1u, record.manifests.size());   // only the page's domain is asked for
    EXPECT_EQ(wide_to_utf8(own.file.path()), record.manifests[0].path);
    ASSERT_EQ(1u, record.found.size());
    EXPECT_EQ(&record.manifests[0].forms[0], record.found[0].form);
    EXPECT_EQ(urllevel_host_path, record.found[0].match.urllevel);
    EXPECT_EQ(0x3644u, record.found[0].match.score());
    EXPECT_EQ(0, record.manifests[0].selectedform);
    EXPECT_TRUE(traced('U', L"document [") && traced('U', L"].https://login.bank.example/login + params ..."));
    EXPECT_TRUE(traced('U', L"total loaded = 1"));
    EXPECT_TRUE(traced('U', L"Recognized 1 form(s)"));

    // The count is kept for the document: the boolean form answers from it.
    bool from_cache = false;
    EXPECT_TRUE(recognised(from_cache));
    EXPECT_TRUE(from_cache);
    EXPECT_TRUE(traced('U', L"recognized 1 form(s) in page state cache "));
    EXPECT_TRUE(traced('U', L"CExtensionImpl::recognizePage() fRet = 1"));
}

TEST_F(RecognizePage, AForeignManifestOfTheDomainOutranksTheUsersOwn)
{
    show(login_html, L"https://login.bank.example/login");
    const stored_manifest_t own(login_manifest("https://login.bank.example/login", "Bank"), "bank.example", false);
    const stored_manifest_t foreign(login_manifest("[m0]:2:2:bank.example", "Bank (shared)"), "bank.example", true);
    publish({ &own, &foreign });

    recognition_t record;
    EXPECT_EQ(1u, ext_->recognizePage(record));
    ASSERT_EQ(2u, record.candidates.size());
    EXPECT_FALSE(record.manifests[0].alien);
    EXPECT_TRUE(record.manifests[1].alien);
    EXPECT_EQ(&record.manifests[1], record.found[0].manifest);
    EXPECT_EQ(0x3A41u, record.found[0].match.score());
    EXPECT_EQ(&record.manifests[1], choosemanifest(record));
}

TEST_F(RecognizePage, APageThatIsNotRecognisedIsRememberedAsSuch)
{
    show(login_html, L"https://login.bank.example/login");
    // The form needs a password field the page lacks.
    const stored_manifest_t other(login_manifest("https://login.bank.example/login", "Bank", "pin"), "bank.example", false);
    publish({ &other });

    recognition_t record;
    EXPECT_EQ(0u, ext_->recognizePage(record));
    EXPECT_EQ(1u, record.candidates.size());
    EXPECT_TRUE(record.found.empty());
    EXPECT_TRUE(traced('U', L"Not recognized"));
    EXPECT_EQ(nullptr, choosemanifest(record));

    // A count of 0 is kept too, and answers without recognising again.
    bool from_cache = false;
    EXPECT_FALSE(recognised(from_cache));
    EXPECT_TRUE(from_cache);
    EXPECT_FALSE(traced('U', L"total loaded"));
    EXPECT_TRUE(traced('U', L"CExtensionImpl::recognizePage() fRet = 0"));
}

TEST_F(RecognizePage, WhatEndsRecognitionWithoutACacheEntry)
{
    const stored_manifest_t own(login_manifest("https://login.bank.example/login", "Bank"), "bank.example", false);
    bool from_cache = true;
    recognition_t record;

    // No manifest for the domain: the agent's cache names none, or there is no cache at all.
    show(login_html, L"https://login.other.example/login");
    publish({ &own });
    EXPECT_EQ(0u, ext_->recognizePage(record));
    EXPECT_TRUE(traced('U', L"nothing to load"));
    EXPECT_FALSE(recognised(from_cache));
    EXPECT_FALSE(from_cache);
    agent_.write_lookup_cache({});
    show(login_html, L"https://login.bank.example/login");
    EXPECT_FALSE(recognised(from_cache));
    EXPECT_FALSE(from_cache);
    EXPECT_TRUE(traced('U', L"nothing to load"));

    // A page without controls.
    publish({ &own });
    show("<p>Welcome back</p>", L"https://login.bank.example/home");
    EXPECT_EQ(0u, ext_->recognizePage(record));
    EXPECT_EQ(1u, record.manifests.size());
    EXPECT_FALSE(recognised(from_cache));
    EXPECT_FALSE(from_cache);

    // A recognised page whose document has no identifier is recognised every time.
    show(login_html, L"https://login.bank.example/login", false);
    EXPECT_TRUE(recognised(from_cache));
    EXPECT_FALSE(from_cache);
    EXPECT_TRUE(recognised(from_cache));
    EXPECT_FALSE(from_cache);

    // An inactive tab recognises nothing, and the record is emptied all the same.
    show(login_html, L"https://login.bank.example/login");
    ASSERT_EQ(1u, ext_->recognizePage(record));
    ext_->set_active(false);
    tracetest::clear_recorded();
    EXPECT_EQ(0u, ext_->recognizePage(record));
    EXPECT_TRUE(record.manifests.empty() && record.candidates.empty() && record.found.empty());
    EXPECT_TRUE(traced('U', L"'`I04`'null entry[startup] document."));
    EXPECT_FALSE(recognised(from_cache));
    EXPECT_FALSE(from_cache);
}

TEST_F(RecognizePage, ADocumentWithoutUrlIsNotRecognised)
{
    publish({});
    show("<html data-standin-document-fail='get_URL'><input name=user></html>", L"https://login.bank.example/login");
    recognition_t record;
    EXPECT_EQ(0u, ext_->recognizePage(record));
    EXPECT_TRUE(traced('E', L"url is empty"));
    EXPECT_FALSE(traced('U', L"nothing to load"));
    bool from_cache = true;
    EXPECT_FALSE(recognised(from_cache));
    EXPECT_TRUE(traced('E', L"url is empty"));
}

} // namespace
