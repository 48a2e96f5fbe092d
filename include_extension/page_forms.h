#pragma once
// Recognition asks the page-control layer whether a page holds a form's controls.
#include "include_extension/Controls.h"
#include "manifest/recognition.h"

class page_controls_forms_t : public page_forms_t {
public:
    explicit page_controls_forms_t(const iecontrols& controls) : m_controls(controls) {}
    bool hasform(const form_t& form) const override { return m_controls.hasform(form); }

private:
    const iecontrols& m_controls;
};
