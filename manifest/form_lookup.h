// Lookups over the forms and fields of one manifest, each built on first use, so that the
// references of n fields are handled in O(n log n) rather than with a scan per field. Valid
// while no form or field is added or removed and no form name, field id or password flag
// changes.
#pragma once

#include "manifest/manifest.h"

#include <cstdint>
#include <utility>
#include <vector>

class form_lookup_t {
public:
    explicit form_lookup_t(std::vector<form_t>& forms) : forms_(forms) {}

    // The first form in list order whose fcontext.name is name; null for -1 or when none has it.
    form_t* find(int32_t name);
    // The first field of the form with that fieldid; null when none has it.
    field_t* field_by_id(form_t& form, int32_t fieldid);
    // The first field of the form whose password flag is set; null when none.
    field_t* first_password(form_t& form);

private:
    using keyed_positions_t = std::vector<std::pair<int32_t, size_t>>;  // (key, position), sorted

    size_t position_of(const form_t& form) const;
    void prepare_form_tables();

    std::vector<form_t>& forms_;
    keyed_positions_t names_;
    bool names_built_ = false;
    std::vector<keyed_positions_t> ids_;   // per form position
    std::vector<bool> ids_built_;
    std::vector<int64_t> passwords_;       // per form position: -2 not looked up yet, -1 none
};
