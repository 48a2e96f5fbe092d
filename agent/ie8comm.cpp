#include "agent/ie8comm.h"

#include <exception>

#include "agent/agent_link.h"
#include "agent/channel_names.h"
#include "agent/requests.h"
#include "agent/window_description.h"
#include "agent/window_properties.h"
#include "support/com/com_error.h"
#include "support/settings.h"
#include "trace/trace.h"

namespace ffagent_window {
namespace {

using ffagent::link_atoms;
using ffagent::property;

// The module that holds this code: the plug-in DLL (the test program in tests).
HINSTANCE own_module() noexcept
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ie8comm_t::wndproc_), &module);
    return module;
}

// Registers the class once per module. A class left behind by an earlier load of the module at
// another address would call into freed code: it is replaced.
bool register_comm_class(HINSTANCE instance) noexcept
{
    WNDCLASSW existing{};
    if (GetClassInfoW(instance, ffagent::comm_window_class, &existing)) {
        if (existing.lpfnWndProc == &ie8comm_t::wndproc_)
            return true;
        UnregisterClassW(ffagent::comm_window_class, instance);
    }
    WNDCLASSW window_class{};
    window_class.style = 0;
    window_class.lpfnWndProc = &ie8comm_t::wndproc_;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.lpszClassName = ffagent::comm_window_class;
    return RegisterClassW(&window_class) != 0;
}

ie8comm_t* object_of(HWND window) noexcept
{
    return static_cast<ie8comm_t*>(GetPropW(window, property(link_atoms().this_object)));
}

}  // namespace

ie8comm_t::ie8comm_t() : icon_(std::make_unique<no_feedback_icon_t>()) {}

HWND ie8comm_t::comm_window() const noexcept
{
    // A window destroyed by someone else leaves its handle here; only a live window bound to
    // this object counts.
    return comm_window_ && IsWindow(comm_window_) && object_of(comm_window_) == this ? comm_window_ : nullptr;
}

ie8comm_t::~ie8comm_t()
{
    if (comm_window_)
        destroy_window();
}

void ie8comm_t::set_feedback_icon(std::unique_ptr<feedback_icon_t> icon) noexcept
{
    if (icon)
        icon_ = std::move(icon);
}

bool ie8comm_t::createwindow(HWND target_window, HWND icon_parent) noexcept
{
    TRACE_FUNCTION("ie8cm::createwindow");
    try {
        const HINSTANCE instance = own_module();
        if (!register_comm_class(instance)) {
            trace_lasterror("cannot regclass");
            return false;
        }
        target_window_ = target_window;
        HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, ffagent::comm_window_class, ffagent::comm_window_title,
                                      WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, this);
        if (!window) {
            const DWORD error = GetLastError();
            const std::string text = "cannot create fb for " + ffagent::window_for_trace(target_window);
            trace_error(text.c_str(), error ? static_cast<int32_t>(HRESULT_FROM_WIN32(error)) : 0);
            return false;
        }
        if (trace_category_on(4))
            trace_printf("'`I0A`'hcommwnd: %p, htarget: '%s'", window, ffagent::window_for_trace(target_window).c_str());
        if (!icon_->window())
            icon_->createwindow(window, icon_parent);
        SetPropW(target_window, property(link_atoms().tav_process), reinterpret_cast<HANDLE>(2));
        SetPropW(target_window, property(link_atoms().ff_client), window);
        ffagent::send_replytowindow(target_window);
        if (trace_category_on(4))
            trace_text("'`I02`'window created. all done.");
        return true;
    } catch (...) {
        trace_lasterror("exception");
        return false;
    }
}

void ie8comm_t::destroy_window() noexcept
{
    TRACE_FUNCTION("ie8cm::destroy_window");
    try {
        if (target_window_) {
            RemovePropW(target_window_, property(link_atoms().tav_process));
            RemovePropW(target_window_, property(link_atoms().ff_client));
        }
        icon_->destroy_window();
        if (HWND window = comm_window())
            DestroyWindow(window);
        comm_window_ = nullptr;
        if (trace_category_on(4))
            trace_text("destroyed");
    } catch (...) {
        trace_error("oo", 0);
    }
}

void ie8comm_t::show_feedback(const std::wstring& site_name, int show) noexcept
{
    try {
        icon_->set_agent_has_fingers(ffagent::agent_hasfingers());
        icon_->set_show_requested(true);
        icon_->show_if_target_shown(show);
        if (!site_name.empty())
            icon_->set_site_name(site_name);
    } catch (...) {
        trace_error("show_feedback oo", 0);
    }
}

void ie8comm_t::windowproc(UINT command) noexcept
{
    TRACE_FUNCTION("ie8cm::windowproc");
    try {
        run_menu_command(*this, command, settings_is_personalmode(), target_window_);
    } catch (...) {
        trace_error("oo", 0);
    }
}

LRESULT CALLBACK ie8comm_t::wndproc_(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    try {
        if (message == WM_CREATE) {
            // Only the window's own creation binds it. Any process can send a WM_CREATE (its
            // CREATESTRUCT is copied across), and a later one would name an object of its choice.
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
            auto* self = create ? static_cast<ie8comm_t*>(create->lpCreateParams) : nullptr;
            if (!self || object_of(window)) {
                trace_error("WM_CREATE for a bound window", 0);
                return 0;
            }
            if (trace_category_on(4))
                trace_printf("'`I02`'WM_CREATE, this=%p", self);
            if (!SetPropW(window, property(link_atoms().this_object), self))
                trace_error("cannot subclass fbv", 0);
            self->comm_window_ = window;
            trace_printf("'`I02`'WM_CREATE, this=%p, pthis->hcommwindow = 0x%X", self, window);
            return self->ffwinproc(WM_CREATE, wparam, lparam);
        }
        if (message == WM_DESTROY) {
            // The binding stays: a WM_DESTROY can be posted from outside without the window going,
            // and a window that really goes takes its property with it. destroy_window forgets it.
            ie8comm_t* self = object_of(window);
            LRESULT result = 0;
            if (self) {
                result = self->ffwinproc(WM_DESTROY, wparam, lparam);
            } else {
                trace_error("was not fbv", 0);
            }
            DefWindowProcW(window, WM_DESTROY, wparam, lparam);
            if (trace_category_on(4))
                trace_printf("'`I02`'WM_DESTROY, this=%p", self);
            return result;
        }
        ie8comm_t* self = object_of(window);
        trace_printf("'`I02`'ie8comm::wndproc_ this=%p", self);
        return self ? self->ffwinproc(message, wparam, lparam) : DefWindowProcW(window, message, wparam, lparam);
    } catch (const std::exception& e) {
        trace_error_texts("--1-- ff::wndproc:", e.what());
    } catch (const com_error& e) {
        if (FAILED(e.code()))
            trace_error("--2-- ff::wndproc", e.code());
    } catch (...) {
        trace_error("--3-- ff::wndproc", 0);
    }
    return 0;
}

}  // namespace ffagent_window
