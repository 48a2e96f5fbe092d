#include "feedback/product_name.h"

#include "feedback/branding.h"

void replace_product_name(std::wstring& text, const std::wstring& product_name)
{
    static const std::wstring placeholder(PRODUCT_NAME_PLACEHOLDER);
    std::size_t pos = text.find(placeholder);
    while (pos != std::wstring::npos) {
        text.replace(pos, placeholder.size(), product_name);
        pos = text.find(placeholder, pos + product_name.size());
    }
}

void replace_product_name(std::wstring& text)
{
    // The branding library is asked only when there is something to replace.
    if (text.find(PRODUCT_NAME_PLACEHOLDER) == std::wstring::npos)
        return;
    replace_product_name(text, CBranding::GetProductName());
}
