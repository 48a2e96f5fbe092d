#include "support/name_tables.h"

#include <algorithm>
#include <vector>

#include "support/format_text.h"
#include "support/text.h"

#define HV_WINDOW_EVENT(name) L"DISPID_HTMLWINDOWEVENTS2_" name
#define HV_DOCUMENT_EVENT(name) L"DISPID_HTMLDOCUMENTEVENTS2_" name

const dispatch_event_name_t dispatch_event_names[] = {
    // DWebBrowserEvents2
    {100, L"DISPID_BEFORENAVIGATE"},
    {101, L"DISPID_NAVIGATECOMPLETE"},
    {102, L"DISPID_STATUSTEXTCHANGE"},
    {103, L"DISPID_QUIT"},
    {104, L"DISPID_DOWNLOADCOMPLETE"},
    {105, L"DISPID_COMMANDSTATECHANGE"},
    {106, L"DISPID_DOWNLOADBEGIN"},
    {107, L"DISPID_NEWWINDOW"},
    {108, L"DISPID_PROGRESSCHANGE"},
    {109, L"DISPID_WINDOWMOVE"},
    {110, L"DISPID_WINDOWRESIZE"},
    {111, L"DISPID_WINDOWACTIVATE"},
    {112, L"DISPID_PROPERTYCHANGE"},
    {113, L"DISPID_TITLECHANGE"},
    {114, L"DISPID_TITLEICONCHANGE"},
    {200, L"DISPID_FRAMEBEFORENAVIGATE"},
    {201, L"DISPID_FRAMENAVIGATECOMPLETE"},
    {204, L"DISPID_FRAMENEWWINDOW"},
    {250, L"DISPID_BEFORENAVIGATE2"},
    {251, L"DISPID_NEWWINDOW2"},
    {252, L"DISPID_NAVIGATECOMPLETE2"},
    {253, L"DISPID_ONQUIT"},
    {254, L"DISPID_ONVISIBLE"},
    {255, L"DISPID_ONTOOLBAR"},
    {256, L"DISPID_ONMENUBAR"},
    {257, L"DISPID_ONSTATUSBAR"},
    {258, L"DISPID_ONFULLSCREEN"},
    {259, L"DISPID_DOCUMENTCOMPLETE"},
    {260, L"DISPID_ONTHEATERMODE"},
    {261, L"DISPID_ONADDRESSBAR"},
    {262, L"DISPID_WINDOWSETRESIZABLE"},
    {263, L"DISPID_WINDOWCLOSING"},
    {264, L"DISPID_WINDOWSETLEFT"},
    {265, L"DISPID_WINDOWSETTOP"},
    {266, L"DISPID_WINDOWSETWIDTH"},
    {267, L"DISPID_WINDOWSETHEIGHT"},
    {268, L"DISPID_CLIENTTOHOSTWINDOW"},
    {269, L"DISPID_SETSECURELOCKICON"},
    {270, L"DISPID_FILEDOWNLOAD"},
    {271, L"DISPID_NAVIGATEERROR"},
    {272, L"DISPID_PRIVACYIMPACTEDSTATECHANGE"},
    {225, L"DISPID_PRINTTEMPLATEINSTANTIATION"},
    {226, L"DISPID_PRINTTEMPLATETEARDOWN"},
    {227, L"DISPID_UPDATEPAGESTATUS"},
    {273, L"DISPID_NEWWINDOW3"},
    {281, L"DISPID_VIEWUPDATE"},
    {282, L"DISPID_SETPHISHINGFILTERSTATUS"},
    {283, L"DISPID_WINDOWSTATECHANGED"},
    // HTMLWindowEvents2
    {1003, HV_WINDOW_EVENT(L"ONLOAD")},
    {1008, HV_WINDOW_EVENT(L"ONUNLOAD")},
    {static_cast<int32_t>(0x8001000A), HV_WINDOW_EVENT(L"ONHELP")},
    {static_cast<int32_t>(0x80010001), HV_WINDOW_EVENT(L"ONFOCUS")},
    {static_cast<int32_t>(0x80010000), HV_WINDOW_EVENT(L"ONBLUR")},
    {1002, HV_WINDOW_EVENT(L"ONERROR")},
    {1016, HV_WINDOW_EVENT(L"ONRESIZE")},
    {1014, HV_WINDOW_EVENT(L"ONSCROLL")},
    {1017, HV_WINDOW_EVENT(L"ONBEFOREUNLOAD")},
    {1024, HV_WINDOW_EVENT(L"ONBEFOREPRINT")},
    {1025, HV_WINDOW_EVENT(L"ONAFTERPRINT")},
    // HTMLDocumentEvents2
    {static_cast<int32_t>(0x8001000A), HV_DOCUMENT_EVENT(L"ONHELP")},
    {-600, HV_DOCUMENT_EVENT(L"ONCLICK")},
    {-601, HV_DOCUMENT_EVENT(L"ONDBLCLICK")},
    {-602, HV_DOCUMENT_EVENT(L"ONKEYDOWN")},
    {-604, HV_DOCUMENT_EVENT(L"ONKEYUP")},
    {-603, HV_DOCUMENT_EVENT(L"ONKEYPRESS")},
    {-605, HV_DOCUMENT_EVENT(L"ONMOUSEDOWN")},
    {-606, HV_DOCUMENT_EVENT(L"ONMOUSEMOVE")},
    {-607, HV_DOCUMENT_EVENT(L"ONMOUSEUP")},
    {static_cast<int32_t>(0x80010009), HV_DOCUMENT_EVENT(L"ONMOUSEOUT")},
    {static_cast<int32_t>(0x80010008), HV_DOCUMENT_EVENT(L"ONMOUSEOVER")},
    {-609, HV_DOCUMENT_EVENT(L"ONREADYSTATECHANGE")},
    {static_cast<int32_t>(0x80010004), HV_DOCUMENT_EVENT(L"ONBEFOREUPDATE")},
    {static_cast<int32_t>(0x80010005), HV_DOCUMENT_EVENT(L"ONAFTERUPDATE")},
    {static_cast<int32_t>(0x80010006), HV_DOCUMENT_EVENT(L"ONROWEXIT")},
    {static_cast<int32_t>(0x80010007), HV_DOCUMENT_EVENT(L"ONROWENTER")},
    {static_cast<int32_t>(0x8001000B), HV_DOCUMENT_EVENT(L"ONDRAGSTART")},
    {static_cast<int32_t>(0x8001000C), HV_DOCUMENT_EVENT(L"ONSELECTSTART")},
    {static_cast<int32_t>(0x8001000D), HV_DOCUMENT_EVENT(L"ONERRORUPDATE")},
    {1023, HV_DOCUMENT_EVENT(L"ONCONTEXTMENU")},
    {1026, HV_DOCUMENT_EVENT(L"ONSTOP")},
    {static_cast<int32_t>(0x80010020), HV_DOCUMENT_EVENT(L"ONROWSDELETE")},
    {static_cast<int32_t>(0x80010021), HV_DOCUMENT_EVENT(L"ONROWSINSERTED")},
    {static_cast<int32_t>(0x80010022), HV_DOCUMENT_EVENT(L"ONCELLCHANGE")},
    {static_cast<int32_t>(0x80010013), HV_DOCUMENT_EVENT(L"ONPROPERTYCHANGE")},
    {static_cast<int32_t>(0x8001000E), HV_DOCUMENT_EVENT(L"ONDATASETCHANGED")},
    {static_cast<int32_t>(0x8001000F), HV_DOCUMENT_EVENT(L"ONDATAAVAILABLE")},
    {static_cast<int32_t>(0x80010010), HV_DOCUMENT_EVENT(L"ONDATASETCOMPLETE")},
    {1027, HV_DOCUMENT_EVENT(L"ONBEFOREEDITFOCUS")},
    {1037, HV_DOCUMENT_EVENT(L"ONSELECTIONCHANGE")},
    {1036, HV_DOCUMENT_EVENT(L"ONCONTROLSELECT")},
    {1033, HV_DOCUMENT_EVENT(L"ONMOUSEWHEEL")},
    {1048, HV_DOCUMENT_EVENT(L"ONFOCUSIN")},
    {1049, HV_DOCUMENT_EVENT(L"ONFOCUSOUT")},
    {1044, HV_DOCUMENT_EVENT(L"ONACTIVATE")},
    {1045, HV_DOCUMENT_EVENT(L"ONDEACTIVATE")},
    {1047, HV_DOCUMENT_EVENT(L"ONBEFOREACTIVATE")},
    {1034, HV_DOCUMENT_EVENT(L"ONBEFOREDEACTIVATE")},
};
const std::size_t dispatch_event_name_count = sizeof dispatch_event_names / sizeof dispatch_event_names[0];

namespace {

struct flag_name_t {
    uint32_t bit;
    const wchar_t* name;
};

// In the order in which they are listed.
const flag_name_t position_flags[] = {
    {0x1, L"SWP_NOSIZE"},          {0x2, L"SWP_NOMOVE"},          {0x4, L"SWP_NOZORDER"},
    {0x8, L"SWP_NOREDRAW"},        {0x10, L"SWP_NOACTIVATE"},     {0x40, L"SWP_SHOWWINDOW"},
    {0x80, L"SWP_HIDEWINDOW"},     {0x20, L"SWP_FRAMECHANGED"},   {0x100, L"SWP_NOCOPYBITS"},
    {0x200, L"SWP_NOOWNERZORDER"}, {0x400, L"SWP_NOSENDCHANGING"}, {0x800, L"SWP_NOCLIENTSIZE"},
    {0x1000, L"SWP_NOCLIENTMOVE"}, {0x2000, L"SWP_DEFERERASE"},   {0x4000, L"SWP_ASYNCWINDOWPOS"},
    {0x8000, L"SWP_STATECHANGED"},
};

}  // namespace

std::wstring registered_message_name(uint32_t message) {
    if (message < 0xC000 || message > 0xFFFF)
        return {};
    // Registered messages and clipboard formats share one table of names.
    wchar_t name[260];
    const int length = GetClipboardFormatNameW(message, name, 260);
    return length > 0 ? std::wstring(name, static_cast<std::size_t>(std::min(length, 259))) : std::wstring();
}

std::wstring message_name_std(uint32_t message) {
    const message_name_t* end = message_names + message_name_count;
    const message_name_t* found = std::lower_bound(
        message_names, end, message, [](const message_name_t& row, uint32_t number) { return row.number < number; });
    if (found != end && found->number == message)
        return utf8z_to_wide(found->name);
    return wsformat_int(L"%04x", static_cast<int32_t>(message));
}

std::wstring message_name(uint32_t message) {
    const std::wstring registered = registered_message_name(message);
    return registered.empty() ? message_name_std(message) : registered;
}

std::wstring dispid_name(int32_t id) {
    for (std::size_t i = 0; i < dispatch_event_name_count; ++i)
        if (dispatch_event_names[i].id == id)
            return dispatch_event_names[i].name;
    return wsformat(L"UNEXPECTED_0x%X", id);
}

std::wstring describe_wa_state(uint32_t state) {
    const uint32_t low = state & 0xFFFF;
    const uint32_t high = state >> 16;
    static const wchar_t* const states[] = {L"WA_INACTIVE", L"WA_ACTIVE", L"WA_CLICKACTIVE"};
    if (low > 2)
        return wsformat_int(L"unknown[%x]", static_cast<int32_t>(state));
    return wsformat(L"%s|%s%s", states[low], high ? L"MINIMIZED" : L"NON-MINIMIZED",
                    high ? wsformat_int(L"[%x]", static_cast<int32_t>(high)) : std::wstring());
}

std::wstring describe_swp_flags(uint32_t flags) {
    std::wstring text;
    for (const flag_name_t& flag : position_flags) {
        if (!(flags & flag.bit))
            continue;
        if (!text.empty())
            text += L'|';
        text += flag.name;
        flags &= ~flag.bit;
    }
    if (flags)
        text += wsformat_int(L" bits are left %x", static_cast<int32_t>(flags));
    return text;
}

std::wstring get_window_text(HWND window) {
    if (!window)
        return {};
    const int length = GetWindowTextLengthW(window);
    if (length <= 0)
        return {};
    const std::size_t room = static_cast<std::size_t>(length) + 1;
    wchar_t local[256];
    std::vector<wchar_t> heap;
    wchar_t* buffer = local;
    if (room > 256) {
        heap.resize(room);
        buffer = heap.data();
    }
    const int copied = GetWindowTextW(window, buffer, static_cast<int>(room));
    return copied > 0 ? std::wstring(buffer, static_cast<std::size_t>(copied)) : std::wstring();
}

std::wstring get_class_name(HWND window) {
    if (!window)
        return {};
    wchar_t name[261];
    const int length = GetClassNameW(window, name, 261);
    return length > 0 ? std::wstring(name, static_cast<std::size_t>(length)) : std::wstring();
}

std::wstring describe_window(HWND window) {
    if (!window || !IsWindow(window))
        return L"INVALID_WINDOW";
    return wsformat_window(window, get_window_text(window).c_str(), get_class_name(window).c_str());
}
