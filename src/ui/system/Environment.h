#pragma once
#include <string>

namespace trelvix {

// The text with every %NAME% of the environment replaced by its value, as
// the shell and the registry's expandable strings use them; the text as it
// stands when it cannot be expanded.
std::wstring ExpandEnvironment(const std::wstring& text);

} // namespace trelvix
