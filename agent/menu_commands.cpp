#include "agent/agent_link.h"
#include "agent/ie8comm.h"
#include "support/settings.h"

namespace ffagent_window {

const char* actionrequest_name(uint32_t kind) noexcept
{
    static const char* const names[] = {"uninit", "dofillin", "checklogin", "starttraining", "cacheupdated",
                                        "fingeractivity"};
    return kind < sizeof names / sizeof names[0] ? names[kind] : "oo";
}

uint32_t icm_menu_flags(bool page_trained, bool agent_has_fingers, bool personal_mode) noexcept
{
    return 0x30u | (page_trained ? 0x01u : 0u) | (agent_has_fingers ? 0x02u : 0u) | (personal_mode ? 0x04u : 0u);
}

uint32_t icm_menu_flags(bool page_trained, bool agent_has_fingers) noexcept
{
    return icm_menu_flags(page_trained, agent_has_fingers, settings_is_personalmode());
}

void run_menu_command(ffactions::hvagent_callbacks& callbacks, UINT command, bool personal_mode, HWND tab_window)
{
    switch (command) {
    case cmd_addprofile:
        callbacks.onaddprofile();
        break;
    case cmd_editprofile:
        callbacks.oneditprofile();
        break;
    case cmd_startvkr:
        callbacks.onstartVKR();
        break;
    case cmd_dontprompt_global:
        callbacks.ondontprompttrainG();
        break;
    case cmd_dontprompt_local:
        callbacks.ondontprompttrainL();
        break;
    case cmd_help:
        callbacks.onhelp();
        break;
    case cmd_dashboard:
        ffagent::spawn_dashboard(tab_window);
        break;
    case cmd_iconsettings:
        callbacks.onshowiconsettings();
        break;
    case cmd_requestfillin:
        callbacks.onrequestfillin();
        break;
    case cmd_double_click:
        // A double click on the icon trains an untrained page or fills a trained one, in personal
        // mode only.
        if (personal_mode) {
            if (callbacks.thepage_is_trained())
                callbacks.onrequestfillin();
            else
                callbacks.onstarttraining();
        }
        break;
    default:  // 29004 and anything else
        break;
    }
}

}  // namespace ffagent_window
