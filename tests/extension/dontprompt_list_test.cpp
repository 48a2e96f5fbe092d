// The don't-prompt list: the file's lines, page keys, the lookup, and an addition handed to the
// agent (checked at the stand-in agent) with what other tabs and the agent wrote meanwhile.
#include "include_extension/dontprompt_list.h"

#include "support/settings.h"
#include "support/settings_names.h"
#include "support/text.h"
#include "tests/extension/temp_file.h"
#include "tests/extension/trace_checks.h"
#include "tests/standins/agent/agent_standin_client.h"
#include "tests/trace/trace_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using agent_standin::standin_agent_t;
using ::testing::IsEmpty;
using ::testing::SizeIs;

namespace {

std::vector<std::string> lines_of(const std::string& text)
{
    return split(text, "\r\n");
}

// "<key> <flag>:<number>" for each entry, in map order.
std::vector<std::string> entries(const std::map<std::string, dontpromptitem_t>& map)
{
    std::vector<std::string> out;
    for (const auto& e : map)
        out.push_back(e.first + " " + (e.second.flag ? "1" : "0") + ":" + std::to_string(e.second.number));
    return out;
}

// Rewrites the file in place (same path), as the agent does.
void rewrite(const temp_file& file, const std::string& bytes)
{
    HANDLE handle = CreateFileW(file.path().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, handle);
    DWORD written = 0;
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(handle);
}

// The text section of a command-2 record: the text up to its 0 byte.
std::string section_text(const agent_standin::command_record_t& command)
{
    const std::string bytes(command.section.begin(), command.section.end());
    return bytes.substr(0, bytes.find('\0'));
}

const char sample_file[] =
    "dlg=c:\\app\\logon.exe|#32770\r\n"
    "vis=1:4\r\n"
    "web=https://bank.example/login\r\n"
    "vis=0:7\r\n"
    "web=https://mail.example/\r\n";

} // namespace

TEST(DontPromptFile, LinesAreReadAsEntriesWithTheirValues)
{
    struct parse_case {
        const char* name;
        const char* text;
        std::vector<std::string> web, dlg;
    };
    const parse_case cases[] = {
        { "an entry without vis line is in force", "web=https://a.example/", { "https://a.example/ 1:0" }, {} },
        { "vis sets flag and number", "web=https://a.example/\nvis=0:-12", { "https://a.example/ 0:-12" }, {} },
        { "only the number 1 is in force", "web=a\nvis=2:3\nweb=b\nvis=x:3", { "a 0:3", "b 0:3" }, {} },
        { "three parts or one: no effect", "web=a\nvis=0:1:2\nweb=b\nvis=0", { "a 1:0", "b 1:0" }, {} },
        { "empty parts are dropped", "web=a\nvis=:0::5:", { "a 0:5" }, {} },
        { "a later vis line replaces an earlier one", "web=a\nvis=0:1\nvis=1:2", { "a 1:2" }, {} },
        { "the later of two entries wins", "web=a\nvis=0:1\nweb=a", { "a 1:0" }, {} },
        { "keys in capitals", "WEB=a\nVis=0:3\nDlg=d", { "a 0:3" }, { "d 1:0" } },
        { "the value keeps every later '='", "web=https://a.example/?x=1=2", { "https://a.example/?x=1=2 1:0" }, {} },
        { "skipped lines do not end an entry", "web=a\nnothing here\n=x\nweb =b\nfoo=bar\nvis=0:9", { "a 0:9" }, {} },
        { "vis before any entry: no effect", "vis=0:1\nweb=a", { "a 1:0" }, {} },
        { "an entry with an empty key is dropped, its vis too", "web=a\nweb=\nvis=0:1", { "a 1:0" }, {} },
        { "dialog entries", "dlg=d1\nvis=0:2\ndlg=d2", {}, { "d1 0:2", "d2 1:0" } },
    };
    for (const parse_case& c : cases) {
        dontprompt_list list(L"");
        list.parse(lines_of(c.text));
        EXPECT_EQ(c.web, entries(list.web)) << c.name;
        EXPECT_EQ(c.dlg, entries(list.dlg)) << c.name;
    }
}

TEST(DontPromptFile, TheListTextHasDialogsFirstEachGroupInByteOrder)
{
    dontprompt_list list(L"");
    list.parse(lines_of("web=https://b.example/\nvis=0:3\nweb=https://B.example/\ndlg=z\ndlg=a\nvis=1:-1\n"
                        "web=https://a.example/"));
    EXPECT_EQ("dlg=a\r\nvis=1:-1\r\n"
              "dlg=z\r\nvis=1:0\r\n"
              "web=https://B.example/\r\nvis=1:0\r\n"
              "web=https://a.example/\r\nvis=1:0\r\n"
              "web=https://b.example/\r\nvis=0:3\r\n",
              list.serialise());
    EXPECT_EQ("", dontprompt_list(L"").serialise());
}

TEST(DontPromptFile, APagesKeyIsItsLowerCaseUrlWithoutQueryOrFragment)
{
    EXPECT_EQ("https://bank.example/login", dontprompt_key(L"HTTPS://Bank.Example/Login?User=Bob#top"));
    EXPECT_EQ("https://bank.example/login", dontprompt_key(L"https://bank.example/login"));
    // A fragment carries tokens as a query does (a reset link's "#token=..."), and it names no
    // other page.
    EXPECT_EQ("https://xn.example/", dontprompt_key(L"https://XN.example/#F"));
    EXPECT_EQ("https://xn.example/reset", dontprompt_key(L"https://xn.example/reset#token=abc?x=1"));
    EXPECT_EQ("https://b\xC3\x84nk.example/", dontprompt_key(L"https://B\u00C4NK.example/"));   // A to Z only
    EXPECT_EQ("", dontprompt_key(L"?only=query"));
}

class DontPromptList : public tracetest::TracingOn {
protected:
    void TearDown() override
    {
        settings_set(settings_names::dontpromptlist_filename, L"");
        TracingOn::TearDown();
    }
};

TEST_F(DontPromptList, TheLookupAnswersTheEntrysFlag)
{
    temp_file file(sample_file);
    dontprompt_list list(file.path());
    EXPECT_TRUE(list.is_listed(L"https://mail.example/"));
    EXPECT_TRUE(list.is_listed(L"HTTPS://MAIL.example/?folder=inbox"));
    EXPECT_FALSE(list.is_listed(L"https://bank.example/login"));   // listed, but not in force
    EXPECT_FALSE(list.is_listed(L"https://other.example/"));
    EXPECT_FALSE(list.is_listed(L"c:\\app\\logon.exe|#32770"));    // dialogs are not pages
    EXPECT_TRUE(list.is_listed(L""));                               // an empty key: never prompted
    EXPECT_EQ((std::vector<std::string>{ "c:\\app\\logon.exe|#32770 1:4" }), entries(list.dlg));
}

TEST_F(DontPromptList, TheFileComesFromTheSettingAndAMissingOneIsAnEmptyList)
{
    temp_file file(sample_file);
    ASSERT_EQ(S_OK, settings_set(settings_names::dontpromptlist_filename, file.path()));
    dontprompt_list from_setting;
    EXPECT_EQ(file.path(), from_setting.path);
    EXPECT_TRUE(from_setting.is_listed(L"https://mail.example/"));

    ASSERT_EQ(S_OK, settings_set(settings_names::dontpromptlist_filename, file.path() + L".missing"));
    dontprompt_list missing;
    EXPECT_TRUE(missing.web.empty());
    EXPECT_FALSE(missing.is_listed(L"https://mail.example/"));

    ASSERT_EQ(S_OK, settings_set(settings_names::dontpromptlist_filename, L""));
    dontprompt_list unset;
    EXPECT_TRUE(unset.path.empty());
    EXPECT_FALSE(unset.is_listed(L"https://mail.example/"));
}

TEST_F(DontPromptList, ALookupSeesWhatWasWrittenToTheFileSince)
{
    temp_file file("web=https://a.example/\r\n");
    dontprompt_list list(file.path());
    EXPECT_FALSE(list.is_listed(L"https://b.example/"));
    rewrite(file, "web=https://a.example/\r\nweb=https://b.example/\r\nvis=1:0\r\n");
    EXPECT_TRUE(list.is_listed(L"https://b.example/"));
    rewrite(file, "web=https://b.example/\r\nvis=0:0\r\n");
    EXPECT_FALSE(list.is_listed(L"https://b.example/"));
    EXPECT_FALSE(list.is_listed(L"https://a.example/"));
}

TEST_F(DontPromptList, AnAdditionHandsTheWholeListWithTheFilesRealPathToTheAgent)
{
    standin_agent_t agent;
    ASSERT_TRUE(agent.running());
    temp_file file(sample_file);
    dontprompt_list list(file.path());

    list.add(L"HTTPS://Bank.Example/Login?session=42");   // was listed but not in force
    EXPECT_TRUE(list.is_listed(L"https://bank.example/login"));
    list.add(L"https://new.example/start");

    const auto commands = agent.commands();
    ASSERT_THAT(commands, SizeIs(2));
    const auto& last = commands[1];
    EXPECT_EQ(2u, last.command);
    EXPECT_EQ(2u, last.word(0));
    EXPECT_EQ(GetCurrentProcessId(), last.word(1));
    EXPECT_EQ(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(agent.agent_window())), last.word(2));
    EXPECT_EQ(RegisterWindowMessageW(L"WM_HV_AGENT_MANIFEST"), last.word(3));
    EXPECT_EQ(wide_to_utf8(file.path()), last.inline_text());
    EXPECT_EQ("dlg=c:\\app\\logon.exe|#32770\r\nvis=1:4\r\n"
              "web=https://bank.example/login\r\nvis=1:0\r\n"
              "web=https://mail.example/\r\nvis=1:0\r\n"
              "web=https://new.example/start\r\nvis=1:0\r\n",
              section_text(last));
    EXPECT_TRUE(traced('U', L"save "));
}

TEST_F(DontPromptList, AnAdditionKeepsWhatOtherTabsAddedAndWhatThisTabAddedBefore)
{
    standin_agent_t agent;
    ASSERT_TRUE(agent.running());
    temp_file file("web=https://a.example/\r\nvis=1:0\r\n");
    dontprompt_list first(file.path());
    dontprompt_list second(file.path());

    first.add(L"https://b.example/");
    // The agent stores what it was handed.
    rewrite(file, section_text(agent.commands().back()));
    second.add(L"https://c.example/");
    EXPECT_EQ("web=https://a.example/\r\nvis=1:0\r\nweb=https://b.example/\r\nvis=1:0\r\n"
              "web=https://c.example/\r\nvis=1:0\r\n",
              section_text(agent.commands().back()));

    // The agent has not stored c yet (nor anything since): c stays in this tab's list, and the
    // agent's own change to a (no longer in force) is taken as it stands.
    rewrite(file, "web=https://a.example/\r\nvis=0:5\r\nweb=https://b.example/\r\nvis=1:0\r\n");
    second.add(L"https://d.example/");
    EXPECT_EQ("web=https://a.example/\r\nvis=0:5\r\nweb=https://b.example/\r\nvis=1:0\r\n"
              "web=https://c.example/\r\nvis=1:0\r\nweb=https://d.example/\r\nvis=1:0\r\n",
              section_text(agent.commands().back()));
}

TEST_F(DontPromptList, AnAdditionHoldsUntilTheFileHasItThenTheFileDecides)
{
    standin_agent_t agent;
    ASSERT_TRUE(agent.running());
    temp_file file("web=https://a.example/\r\nvis=0:3\r\n");
    dontprompt_list list(file.path());
    list.add(L"https://a.example/");
    // The agent has not stored the addition yet: the older "not in force" does not undo it.
    rewrite(file, "web=https://a.example/\r\nvis=0:3\r\nweb=https://other.example/\r\n");
    EXPECT_TRUE(list.is_listed(L"https://a.example/"));
    rewrite(file, "web=https://a.example/\r\nvis=1:0\r\n");
    EXPECT_TRUE(list.is_listed(L"https://a.example/"));
    // Stored; switched off afterwards by the agent: the file is followed.
    rewrite(file, "web=https://a.example/\r\nvis=0:0\r\nweb=https://b.example/\r\n");
    EXPECT_FALSE(list.is_listed(L"https://a.example/"));
}

TEST_F(DontPromptList, AFileThatCannotBeReadLeavesTheListAsItWas)
{
    standin_agent_t agent;
    ASSERT_TRUE(agent.running());
    temp_file file("web=https://a.example/\r\n");
    dontprompt_list list(file.path());
    {
        // The agent is writing the file: nobody else may open it meanwhile.
        HANDLE busy = CreateFileW(file.path().c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, busy);
        DWORD written = 0;
        WriteFile(busy, "web=https://a.example/\r\nweb=https://z.example/\r\n", 48, &written, nullptr);
        list.add(L"https://b.example/");
        EXPECT_TRUE(list.is_listed(L"https://a.example/"));
        CloseHandle(busy);
    }
    EXPECT_EQ("web=https://a.example/\r\nvis=1:0\r\nweb=https://b.example/\r\nvis=1:0\r\n",
              section_text(agent.commands().back()));
    // Once it can be read, the list follows the file again.
    EXPECT_TRUE(list.is_listed(L"https://z.example/"));
    EXPECT_TRUE(list.is_listed(L"https://b.example/"));
}

TEST_F(DontPromptList, AFileSavedWithAByteOrderMarkKeepsItsFirstEntry)
{
    // Editors save UTF-8 with EF BB BF in front; the first entry is read, and so not lost when
    // the list goes back to the agent.
    standin_agent_t agent;
    ASSERT_TRUE(agent.running());
    temp_file file("\xEF\xBB\xBFweb=https://a.example/\r\nvis=0:3\r\nweb=https://b.example/\r\n");
    dontprompt_list list(file.path());
    EXPECT_EQ((std::vector<std::string>{ "https://a.example/ 0:3", "https://b.example/ 1:0" }), entries(list.web));
    EXPECT_TRUE(list.is_listed(L"https://b.example/"));
    list.add(L"https://c.example/");
    ASSERT_THAT(agent.commands(), SizeIs(1));
    EXPECT_EQ("web=https://a.example/\r\nvis=0:3\r\n"
              "web=https://b.example/\r\nvis=1:0\r\n"
              "web=https://c.example/\r\nvis=1:0\r\n",
              section_text(agent.commands()[0]));

    // A mark alone on its line is no line.
    temp_file alone("\xEF\xBB\xBF\r\nweb=https://a.example/\r\n");
    EXPECT_EQ((std::vector<std::string>{ "https://a.example/ 1:0" }), entries(dontprompt_list(alone.path()).web));
}

TEST_F(DontPromptList, ATokenInThePagesFragmentReachesNeitherTheAgentNorTheList)
{
    standin_agent_t agent;
    ASSERT_TRUE(agent.running());
    temp_file file("");
    dontprompt_list list(file.path());
    list.add(L"https://shop.example/reset#token=Kx93-secret");

    ASSERT_THAT(agent.commands(), SizeIs(1));
    EXPECT_EQ("web=https://shop.example/reset\r\nvis=1:0\r\n", section_text(agent.commands()[0]));
    EXPECT_EQ((std::vector<std::string>{ "https://shop.example/reset 1:0" }), entries(list.web));
    // The same page, reached again with another token, is not prompted for either.
    EXPECT_TRUE(list.is_listed(L"https://shop.example/reset#token=other"));
}

TEST_F(DontPromptList, AKeyThatWouldBreakTheFilesLinesIsRefused)
{
    standin_agent_t agent;
    ASSERT_TRUE(agent.running());
    temp_file file("web=https://a.example/\r\n");
    dontprompt_list list(file.path());
    const std::wstring injected[] = { L"https://x.example/\r\nweb=https://evil.example/", L"https://x.example/\nvis=0:0",
                                      std::wstring(L"https://x.example/\0web=y", 24) };
    for (const std::wstring& url : injected)
        list.add(url);
    EXPECT_THAT(agent.commands(), IsEmpty());
    EXPECT_EQ((std::vector<std::string>{ "https://a.example/ 1:0" }), entries(list.web));
    EXPECT_TRUE(traced('E', L"line break"));
}

TEST_F(DontPromptList, WithoutPathOrAgentNothingIsSentAndTheEntryStaysInTheTabsList)
{
    {
        standin_agent_t agent;
        ASSERT_TRUE(agent.running());
        dontprompt_list no_path(L"");
        no_path.add(L"https://a.example/");
        EXPECT_TRUE(no_path.is_listed(L"https://a.example/"));
        EXPECT_TRUE(traced('E', L"empty fname"));
        EXPECT_THAT(agent.commands(), IsEmpty());

        // An empty key adds nothing, but the list still goes to the agent.
        temp_file file("web=https://a.example/\r\n");
        dontprompt_list list(file.path());
        list.add(L"");
        ASSERT_THAT(agent.commands(), SizeIs(1));
        EXPECT_EQ("web=https://a.example/\r\nvis=1:0\r\n", section_text(agent.commands()[0]));
    }
    temp_file file("web=https://a.example/\r\n");
    dontprompt_list list(file.path());
    list.add(L"https://b.example/");
    EXPECT_TRUE(list.is_listed(L"https://b.example/"));
    EXPECT_TRUE(traced('U', L"save "));
}

TEST_F(DontPromptList, AnAgentThatDoesNotAnswerHoldsTheAdditionOnlyForTheChannelsWait)
{
    standin_agent_t agent({ L"--stall" });
    ASSERT_TRUE(agent.running());
    temp_file file("");
    dontprompt_list list(file.path());
    list.add(L"https://a.example/");   // returns once the acknowledgement wait has run out
    EXPECT_TRUE(list.is_listed(L"https://a.example/"));
    agent.set_stall(false);
    EXPECT_THAT(agent.commands(), SizeIs(1));
}
