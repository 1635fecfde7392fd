#pragma once
#include "app/Hotkey.h"

#include <optional>
#include <string>

namespace trelvix {

// The menu hotkey of the main form (Form1), as the Options dialog reaches it
// without depending on the form that shows it.

// The problem of the main form's last hotkey registration (see
// TForm1::HotkeyProblem); empty while there is no main form.
std::wstring MainFormHotkeyProblem();

// Makes hotkey the main form's menu hotkey (see TForm1::ApplyHotkey) and
// returns the problem, empty when there is none; none while there is no main
// form.
std::optional<std::wstring> ApplyMainFormHotkey(const std::optional<Hotkey>& hotkey);

} // namespace trelvix
