#pragma once
// The product-name placeholder of the plug-in's texts.
#include <string>

inline constexpr wchar_t PRODUCT_NAME_PLACEHOLDER[] = L"<<%PN%>>";

// Replaces every "<<%PN%>>" in text by the branding library's product name. The search goes on
// after each inserted name, so a name holding the placeholder is not expanded again.
void replace_product_name(std::wstring& text);
// The same with a given name (what replace_product_name does once it has the name).
void replace_product_name(std::wstring& text, const std::wstring& product_name);
