#pragma once
// Shortening a text by taking characters out of its middle, so that both its
// beginning and its end (a file's extension, a number) still show.
#include <functional>
#include <string>
#include <string_view>

namespace trelvix {

// The ellipsis that stands for what was taken out.
inline constexpr wchar_t kEllipsis = L'\u2026';

// text itself when it has at most maxLength UTF-16 units; otherwise its
// beginning, an ellipsis and its end, maxLength units in all (one fewer where
// the cut would split a surrogate pair: a pair is kept or dropped whole).
// A maxLength of 0 gives an empty text.
std::wstring MiddleEllipsis(std::wstring_view text, size_t maxLength);

// The longest of text and its middle-shortened forms for which fits holds
// (for example one measured against a width in pixels); the ellipsis alone
// when none does (a text of one unit stays whole). fits must hold for every form shorter than one
// that fits.
std::wstring MiddleEllipsis(std::wstring_view text,
                            const std::function<bool(std::wstring_view)>& fits);

} // namespace trelvix
