// Names of window messages, event dispatch identifiers, activation states, position flags and
// windows, as trace lines show them.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/name_tables.h"
#include "support/text.h"

namespace {

TEST(MessageNames, TableCoversTheFourBlocksWithTheirCounts) {
    ASSERT_EQ(message_name_count, 523u);
    std::map<uint32_t, int> per_block;
    std::map<std::string, int> per_prefix;
    for (std::size_t i = 0; i < message_name_count; ++i) {
        const message_name_t& row = message_names[i];
        if (i > 0) {
            EXPECT_LT(message_names[i - 1].number, row.number) << "sorted, each number once: " << row.name;
        }
        ASSERT_LE(row.number, 0x3FFu) << row.name;
        ++per_block[row.number >> 8];
        std::string name = row.name;
        if (name.compare(0, 5, "ATL::") == 0)
            name = name.substr(5);
        ++per_prefix[name.substr(0, name.find('_') + 1)];
    }
    EXPECT_EQ(per_block, (std::map<uint32_t, int>{{0, 190}, {1, 150}, {2, 66}, {3, 117}}));
    EXPECT_EQ(per_prefix["WM_"], 331);
    EXPECT_EQ(per_prefix["LB_"], 46);
    EXPECT_EQ(per_prefix["EM_"], 41);
    EXPECT_EQ(per_prefix["CB_"], 36);
    EXPECT_EQ(per_prefix["MM_"], 24);
    EXPECT_EQ(per_prefix["MN_"], 17);
    EXPECT_EQ(per_prefix["SBM_"], 12);
    EXPECT_EQ(per_prefix["BM_"], 8);
    EXPECT_EQ(per_prefix["STM_"], 5);
    EXPECT_EQ(per_prefix["LBCB_"], 2);
}

TEST(MessageNames, KnownRowsAndNumbersWithoutAName) {
    const struct {
        uint32_t number;
        const wchar_t* name;
    } cases[] = {
        {0x0000, L"WM_NULL"},           {0x0001, L"WM_CREATE"},          {0x0004, L"WM_SIZEWAIT"},
        {0x0006, L"WM_ACTIVATE"},       {0x0009, L"WM_SETVISIBLE"},      {0x000F, L"WM_PAINT"},
        {0x0017, L"WM_SYSTEMERROR"},    {0x0028, L"WM_NEXTDLGCTL"},      {0x00D3, L"EM_SETMARGINS"},
        {0x0146, L"CB_GETCOUNT"},       {0x0185, L"LB_SETSEL"},          {0x01AF, L"LBCB_ENDTRACK"},
        {0x01E4, L"MN_GETHMENU_?"},     {0x0215, L"WM_CAPTURECHANGED"},  {0x02A3, L"WM_MOUSELEAVE"},
        {0x037F, L"ATL::WM_FORWARDMSG"}, {0x03A0, L"MM_JOY1MOVE"},       {0x03E8, L"WM_DDE_EXECUTE"},
        {0x03F0, L"WM_CBT_RESERVED_FIRST"}, {0x03FF, L"WM_CBT_RESERVED_LAST"},
        {0x0400, L"0400"},              {0x8000, L"8000"},               {0x0C, L"WM_SETTEXT"},
        {0x00C0, L"00c0"},              {0x12345, L"12345"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(message_name(c.number), c.name) << std::hex << c.number;
        EXPECT_EQ(message_name_std(c.number), c.name) << std::hex << c.number;
    }
}

TEST(MessageNames, RegisteredMessagesByTheirName) {
    const UINT registered = RegisterWindowMessageW(L"HV_NAME_TABLE_TEST_MESSAGE");
    ASSERT_GE(registered, 0xC000u);
    EXPECT_EQ(message_name(registered), L"HV_NAME_TABLE_TEST_MESSAGE");
    EXPECT_EQ(registered_message_name(registered), L"HV_NAME_TABLE_TEST_MESSAGE");
    EXPECT_EQ(message_name_std(registered), utf8_to_wide(int_to_hex(static_cast<int32_t>(registered))));
    EXPECT_EQ(message_name(0xFFFE), L"fffe");  // no name registered
    EXPECT_EQ(registered_message_name(0x0100), L"");
}

TEST(EventNames, BrowserWindowAndDocumentEvents) {
    ASSERT_EQ(dispatch_event_name_count, 97u);
    const struct {
        int32_t id;
        const wchar_t* name;
    } cases[] = {
        {259, L"DISPID_DOCUMENTCOMPLETE"},
        {250, L"DISPID_BEFORENAVIGATE2"},
        {283, L"DISPID_WINDOWSTATECHANGED"},
        {225, L"DISPID_PRINTTEMPLATEINSTANTIATION"},
        {1017, L"DISPID_HTMLWINDOWEVENTS2_ONBEFOREUNLOAD"},
        {static_cast<int32_t>(0x8001000A), L"DISPID_HTMLWINDOWEVENTS2_ONHELP"},  // the window's row comes first
        {static_cast<int32_t>(0x80010001), L"DISPID_HTMLWINDOWEVENTS2_ONFOCUS"},
        {-600, L"DISPID_HTMLDOCUMENTEVENTS2_ONCLICK"},
        {1034, L"DISPID_HTMLDOCUMENTEVENTS2_ONBEFOREDEACTIVATE"},
        {999, L"UNEXPECTED_0x3E7"},
        {-1, L"UNEXPECTED_0xFFFFFFFF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dispid_name(c.id), c.name) << c.id;
    int browser = 0, window = 0, document = 0;
    for (std::size_t i = 0; i < dispatch_event_name_count; ++i) {
        const std::wstring name = dispatch_event_names[i].name;
        if (name.find(L"HTMLWINDOWEVENTS2_") != std::wstring::npos)
            ++window;
        else if (name.find(L"HTMLDOCUMENTEVENTS2_") != std::wstring::npos)
            ++document;
        else
            ++browser;
    }
    EXPECT_EQ(browser, 48);
    EXPECT_EQ(window, 11);
    EXPECT_EQ(document, 38);
}

TEST(ActivationState, StateAndMinimizedWord) {
    EXPECT_EQ(describe_wa_state(0x00010001), L"WA_ACTIVE|MINIMIZED[1]");
    EXPECT_EQ(describe_wa_state(2), L"WA_CLICKACTIVE|NON-MINIMIZED");
    EXPECT_EQ(describe_wa_state(0), L"WA_INACTIVE|NON-MINIMIZED");
    EXPECT_EQ(describe_wa_state(0xABCD0000), L"WA_INACTIVE|MINIMIZED[abcd]");
    EXPECT_EQ(describe_wa_state(5), L"unknown[5]");
    EXPECT_EQ(describe_wa_state(0x00020003), L"unknown[20003]");
}

TEST(PositionFlags, NamesInListOrderThenTheRest) {
    EXPECT_EQ(describe_swp_flags(0x0003), L"SWP_NOSIZE|SWP_NOMOVE");
    EXPECT_EQ(describe_swp_flags(0x10000), L" bits are left 10000");
    EXPECT_EQ(describe_swp_flags(0xA0), L"SWP_HIDEWINDOW|SWP_FRAMECHANGED");
    EXPECT_EQ(describe_swp_flags(0x10004), L"SWP_NOZORDER bits are left 10000");
    EXPECT_EQ(describe_swp_flags(0), L"");
    EXPECT_EQ(describe_swp_flags(0xFFFF),
              L"SWP_NOSIZE|SWP_NOMOVE|SWP_NOZORDER|SWP_NOREDRAW|SWP_NOACTIVATE|SWP_SHOWWINDOW|SWP_HIDEWINDOW|"
              L"SWP_FRAMECHANGED|SWP_NOCOPYBITS|SWP_NOOWNERZORDER|SWP_NOSENDCHANGING|SWP_NOCLIENTSIZE|"
              L"SWP_NOCLIENTMOVE|SWP_DEFERERASE|SWP_ASYNCWINDOWPOS|SWP_STATECHANGED");
}

TEST(WindowDescription, HandleTextAndClass) {
    const std::wstring long_title(300, L'x');
    HWND window = CreateWindowExW(0, L"STATIC", L"Title here", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                  nullptr);
    ASSERT_NE(window, nullptr);
    wchar_t handle[16];
    _snwprintf(handle, 16, L"%p", static_cast<void*>(window));
    handle[15] = 0;
    EXPECT_EQ(describe_window(window), std::wstring(handle) + L" 'Title here' Static");
    EXPECT_EQ(get_window_text(window), L"Title here");
    SetWindowTextW(window, long_title.c_str());
    EXPECT_EQ(get_window_text(window), long_title);
    SetWindowTextW(window, L"");
    EXPECT_EQ(get_window_text(window), L"");
    DestroyWindow(window);
    EXPECT_EQ(describe_window(window), L"INVALID_WINDOW");
    EXPECT_EQ(describe_window(nullptr), L"INVALID_WINDOW");
    EXPECT_EQ(get_window_text(nullptr), L"");
}

TEST(WindowDescription, ClassNames) {
    const wchar_t long_class[] = L"HvNameTablesTestClassWithALongName";
    WNDCLASSW window_class = {};
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = long_class;
    ASSERT_NE(RegisterClassW(&window_class), 0);
    HWND own = CreateWindowExW(0, long_class, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, window_class.hInstance,
                               nullptr);
    HWND system = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(get_class_name(own), long_class);
    EXPECT_EQ(get_class_name(system), L"Static");
    DestroyWindow(own);
    DestroyWindow(system);
    EXPECT_EQ(get_class_name(own), L"");
    EXPECT_EQ(get_class_name(nullptr), L"");
    UnregisterClassW(long_class, window_class.hInstance);
}

}  // namespace
