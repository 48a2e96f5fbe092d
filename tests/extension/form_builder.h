#pragma once
// A manifest form built in a test: each field names its page control by full name, encoded into
// the form's name table as training writes it.
#include "include_extension/control_paths.h"
#include "manifest/manifest.h"
#include "support/text.h"

#include <string>

struct form_builder {
    nametable_t table;
    form_t form;

    form_builder& field(const std::string& fullname, fieldtype_t type = fieldtype_edit, bool useit = true,
                        const std::string& formname = "")
    {
        sid_t sid;
        sid.scheme = sid_t::page_scheme;
        sid.fullname = fullname;
        sid.formname = formname;
        field_t f;
        f.type = type;
        f.useit = useit;
        f.path_ext = sid_path(sid, table);
        form.fields.push_back(f);
        form.detection.names = join(table.entries(), ":");
        return *this;
    }
    // The last field's database name and label.
    form_builder& named(const std::string& dbname, const std::string& displayname = "")
    {
        form.fields.back().dbname = dbname;
        form.fields.back().displayname = displayname.empty() ? dbname : displayname;
        return *this;
    }
    nametable_t names() const { return split_path(form.detection.names); }
};
