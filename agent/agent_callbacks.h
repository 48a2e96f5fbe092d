#pragma once
// The interface through which the tab's communication window hands the agent's action requests
// and notices, the icon menu's commands and its questions to the browser helper object.
// The slot order is fixed; every slot is called on the tab's thread and must not throw.
#include "agent/notices.h"
#include "agent/reply_records.h"

namespace ffactions {

class hvagent_callbacks {
public:
    virtual void onfillin(ffagent::fillin_reply_t& reply) = 0;                                 // action "dofillin"
    virtual void onrequestaborted(const ffagent::notice_requestaborted_t& notice) = 0;         // notice 1
    virtual void onhvagentversion(const ffagent::notice_version_t& notice) = 0;                // notice 2
    virtual void onhighlight(const ffagent::notice_highlight_t& notice) = 0;                   // notice 3
    virtual void onsenddata(ffagent::notice_senddata_t& notice) = 0;                           // notice 4
    virtual void onchecklogon(ffagent::checklogon_reply_t& reply) = 0;                         // action "checklogin"
    virtual void onstarttraining() = 0;     // action "starttraining"; double click, untrained, personal mode
    virtual void oncacheupdated() = 0;      // action "cacheupdated"
    virtual void reserved8() {}             // never called
    virtual void onaddprofile() = 0;        // command 29001
    virtual void oneditprofile() = 0;       // command 29002
    virtual void onstartVKR() = 0;          // command 29003
    virtual void ondontprompttrainG() = 0;  // command 29005
    virtual void ondontprompttrainL() = 0;  // command 29006
    virtual void onshowiconsettings() = 0;  // command 29009
    virtual void onrequestfillin() = 0;     // command 29010; double click, trained, personal mode
    virtual void onhelp() = 0;              // command 29007
    virtual bool thepage_is_trained() = 0;  // the icon's menu flags and trained-page questions

protected:
    hvagent_callbacks() = default;
    ~hvagent_callbacks() = default;
    hvagent_callbacks(const hvagent_callbacks&) = default;
    hvagent_callbacks& operator=(const hvagent_callbacks&) = default;
};

}  // namespace ffactions
