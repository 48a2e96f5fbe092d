// The keys of the named-storage bodies exchanged with the agent. Integers are 4-byte values
// (kind 1), narrow texts kind 2, wide texts kind 3.
#pragma once

namespace ffagent::keys {

// Notices.
inline constexpr char requestID[] = "requestID";
inline constexpr char version[] = "version";
inline constexpr char accID[] = "accID";
inline constexpr char highlightagent[] = "highlightagent";
inline constexpr char manifestasstring[] = "manifestasstring";  // wide
inline constexpr char datatofillin[] = "datatofillin";          // section

// The fill-in data.
inline constexpr char operation[] = "operation";
inline constexpr char profileindex[] = "profileindex";
inline constexpr char profilename[] = "profilename";  // wide
inline constexpr char qlinkname[] = "qlinkname";      // wide
inline constexpr char submitprofile[] = "submitprofile";
inline constexpr char updatedate[] = "updatedate";  // narrow
inline constexpr char formindex[] = "formindex";
inline constexpr char profileitems[] = "profileitems";  // sections array

// Each profile item.
inline constexpr char value_op[] = "value_op";
inline constexpr char displayname_op[] = "displayname_op";
inline constexpr char displayname[] = "displayname";  // wide
inline constexpr char value[] = "value";              // wide
inline constexpr char dbname[] = "dbname";            // narrow
inline constexpr char memid[] = "memid";

// Requests.
inline constexpr char callheader[] = "callheader";  // section
inline constexpr char targetwnd[] = "targetwnd";
inline constexpr char activewnd[] = "activewnd";
inline constexpr char manifestprofileID[] = "manifestprofileID";  // section
inline constexpr char manifestfilename[] = "manifestfilename";    // wide
inline constexpr char currentformindex[] = "currentformindex";
inline constexpr char newmanifestasstring[] = "newmanifestasstring";  // narrow
inline constexpr char accIDrect[] = "accIDrect";                      // 16 bytes: left, top, right, bottom
inline constexpr char replytowindow[] = "replytowindow";

}  // namespace ffagent::keys
