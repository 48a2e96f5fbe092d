#include "feedback/dialogs/form_choice.h"

#include "feedback/dialogs/choose_manifest.h"
#include "feedback/resource_strings.h"
#include "feedback/resources/resource_ids.h"
#include "support/text.h"
#include "trace/trace.h"

std::wstring form_choice_text(const candidate_t& candidate)
{
    std::wstring text = utf8_to_wide(candidate.form->options.choosename);
    if (!text.empty())
        return text;
    if (const form_t* main_form = candidate.manifest->findform(0))
        text = utf8_to_wide(main_form->options.choosename) + L" - " + load_resource_string(IDS_FORM_WITHOUT_NAME);
    return text;
}

const candidate_t* selectoneform(const std::vector<candidate_t>& candidates)
{
    TRACE_FUNCTION("selectoneform");
    if (candidates.empty())
        return nullptr;
    if (candidates.size() == 1)
        return &candidates.front();
    std::vector<std::wstring> texts;
    texts.reserve(candidates.size());
    for (const candidate_t& candidate : candidates)
        texts.push_back(form_choice_text(candidate));
    const int32_t chosen = manifestformselection_implementation::choose_among(GetActiveWindow(), texts);
    if (chosen < 0 || static_cast<size_t>(chosen) >= candidates.size())
        return nullptr;
    return &candidates[static_cast<size_t>(chosen)];
}
