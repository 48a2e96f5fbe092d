#include "tests/agent/sample_fillin.h"

ffagent::datatofillin_t sample_fillin()
{
    ffagent::datatofillin_t data;
    data.operation = 2;
    data.profileindex = 4;
    data.profilename = L"Work \u00E9";
    data.qlinkname = L"Bank";
    data.submitprofile = 1;
    data.updatedate = "2024-05-01";
    data.formindex = 1;
    ffagent::profileitem_t user;
    user.value_op = 1;
    user.displayname_op = 2;
    user.displayname = L"User";
    user.value = L"j.doe";
    user.dbname = "username";
    user.memid = 5;
    ffagent::profileitem_t password;
    password.value = L"s3cr\u00E9t";
    password.dbname = "password";
    data.profileitems = {user, password};
    return data;
}
