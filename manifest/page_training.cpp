#include "manifest/page_training.h"

#include "include_extension/Controls.h"
#include "manifest/training.h"
#include "support/text.h"
#include "trace/trace.h"

#include <algorithm>

bool manifest_from_page(IHTMLDocument2* document, const std::wstring& url, HWND tab_window, bool password_required,
                        manifest_t& manifest)
{
    iecontrols page(document);
    const bool has_password = std::any_of(page.controls.begin(), page.controls.end(),
                                          [](const ffcontrol& c) { return c.kind == controlkind_psw; });
    if (password_required && !has_password) {
        trace_error("no valid controls for training", 0);
        return false;
    }
    // Labels are read here, for the controls that the checks above let through.
    controllist_t controls(page, wide_to_utf8(url));
    if (controls.controls.empty()) {
        trace_error("no valid controls for training", 0);
        return false;
    }
    manifest = manifest_t();
    createforms(manifest, tab_window, controls);
    if (form_t* trained = manifest.findform(0))
        trained->detection.names = join(page.nametable.entries(), ":");
    manifest.savefieldids();
    return true;
}
