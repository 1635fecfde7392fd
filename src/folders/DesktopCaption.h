#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace trelvix {

// Whether a caption, as the menu shows it, is narrow enough to show whole.
using CaptionFits = std::function<bool(std::wstring_view caption)>;

// The text with every "&" doubled, so that a menu shows it as written.
std::wstring doubleamp(std::wstring_view text);

// The caption of the item for a Desktop entry named fileName: the first
// ".lnk" (case-sensitive) taken out, a blank before a leading "-" (which
// would otherwise make a titled separator), shortened in the middle (see
// MiddleEllipsis) until fits holds for the text as shown, and every "&"
// doubled. No fits keeps the whole name.
std::wstring DesktopCaption(std::wstring_view fileName, const CaptionFits& fits = {});

// The name a folder's menu is shown under: the last component of its path
// ("Tools" for "D:\Tools\"), the drive ("D:") for a drive's root, the share
// for a share's root.
std::wstring FolderDisplayName(std::wstring_view path);

} // namespace trelvix
