#include "feedback/balloon.h"

#include "feedback/resource_strings.h"
#include "trace/trace.h"

namespace balloons {

void show(std::unique_ptr<balloon_t>& holder, HWND owner, const std::wstring& title, const std::wstring& text)
{
    TRACE_FUNCTION("balloons::show");
    if (!IsWindow(owner)) {
        trace_error("empty owner", 0);
        return;
    }
    if (text.empty()) {
        trace_error("empty balloon text", 0);
        return;
    }
    if (!holder)
        holder = std::make_unique<balloon_t>();
    else
        holder->hide();
    if (!holder->create(owner))
        return;
    holder->text = text;
    holder->title = title;
    holder->icon_kind = 1;
    RECT client = {};
    if (!GetClientRect(owner, &client))
        client = {};
    if (trace_category_on(8))
        trace_printf("rect x=%d, y=%d, w=%d, h=%d", static_cast<int>(client.left), static_cast<int>(client.top),
                     static_cast<int>(client.right - client.left), static_cast<int>(client.bottom - client.top));
    holder->show({ client.left + (client.right - client.left) / 2, client.bottom - (client.bottom - client.top) / 8 });
}

void show_by_id(std::unique_ptr<balloon_t>& holder, HWND owner, UINT title_id, UINT text_id)
{
    show(holder, owner, load_resource_string(title_id), load_resource_string(text_id));
}

void show_by_id(std::unique_ptr<balloon_t>& holder, HWND owner, UINT text_id)
{
    show(holder, owner, std::wstring(), load_resource_string(text_id));
}

} // namespace balloons
