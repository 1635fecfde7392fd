#!/usr/bin/env bash
# A hotkey chosen on the Options dialog's General page with the keyboard (the
# dialog opened with "trelvix.exe /options"), confirmed with Ok, is stored as
# text; pressed anywhere, it opens the Desktop menu at the pointer with the
# first entry highlighted, and Enter starts that entry.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
source "$(dirname "$0")/options_lib.sh"
e2e_init "$@"
e2e_setup

DESKTOP="$E2E_WORK/Hotkey Desktop"
mkdir -p "$DESKTOP"
cp "$E2E_RECORDER" "$DESKTOP/Alpha.exe"
printf 'notes\n' >"$DESKTOP/Beta.txt"
DESKTOP_W=$(winepath_w "$DESKTOP")
tray_name_desktop "$DESKTOP_W"

e2e_start_trelvix
e2e_wait_main_window
e2e_reg_value "$SETTINGS_KEY" Hotkey >/dev/null && e2e_fail "a hotkey is stored before any was chosen"

# /options: the dialog of the running copy.
("$WINE64" "$E2E_TRELVIX" /options </dev/null >"$E2E_WORK/options.log" 2>&1; echo $? >"$E2E_WORK/options.rc") &
track_pid $!
e2e_wait 20 "the options dialog" options_visible
options_click msctls_hotkey32 ''
xdotool key ctrl+alt+d
options_click Button Ok
e2e_wait 15 "the options dialog to close" options_hidden
[ "$(cat "$E2E_WORK/options.rc")" = 0 ] || e2e_fail "/options exited with $(cat "$E2E_WORK/options.rc")"
[ "$(settings_value Hotkey)" = Ctrl+Alt+D ] || e2e_fail "the stored hotkey is '$(settings_value Hotkey)'"

# The hotkey, with the pointer on the bare desktop.
xdotool mousemove 300 200
xdotool key ctrl+alt+d
e2e_wait 15 "the menu" tray_menu_shown
read -r left top right bottom < <(tray_menu_rect)
echo "menu at $left,$top-$right,$bottom"
[ "$left" -ge 298 ] && [ "$left" -le 302 ] && [ "$top" -ge 198 ] && [ "$top" -le 202 ] ||
  e2e_fail "the menu is not at the pointer (300,200): $left,$top"

# The first row (Alpha.exe) carries the highlight bar at its right end, the
# second (Beta.txt) does not.
HILITE_COLOUR=$(e2e_wininfo syscolor 13) # COLOR_HIGHLIGHT
bar_pixels() { # ROW: highlight pixels at the right end of the row
  count_colour() {
    "$CONVERT" "$1" -crop "5x10+$2+$3" +repage -depth 8 -alpha off txt:- |
      awk -v c="$HILITE_COLOUR" 'NR > 1 { sub(/^#/, "", $3); if (tolower(substr($3, 1, 6)) == c) n++ } END { print n + 0 }'
  }
  count_colour "$E2E_WORK/menu.png" $((right - 9)) $((top + 7 + 20 * $1))
}
first_highlighted() { screenshot "$E2E_WORK/menu.png" && [ "$(bar_pixels 0)" = 50 ]; }
e2e_wait 15 "the first entry highlighted" first_highlighted
[ "$(bar_pixels 1)" = 0 ] || e2e_fail "the second entry is highlighted too"

# Enter starts it. The Options dialog was shown and hidden before, so the key
# goes to the menu's own window (the pointer moves onto the highlighted entry,
# which keeps it).
xdotool mousemove $((right - 20)) $((top + 12))
MENU_LEFT=$left MENU_TOP=$top MENU_RIGHT=$right MENU_BOTTOM=$bottom
tray_type_to_menu Return
e2e_wait 15 "the menu to close" tray_menu_gone
e2e_wait 30 "the recorder started from the menu" e2e_recorder_started
echo "recorder: $(e2e_recorder_lines)"
e2e_stop_trelvix || e2e_fail "trelvix.exe did not end"
e2e_pass
