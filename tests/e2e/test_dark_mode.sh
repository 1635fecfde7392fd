#!/usr/bin/env bash
# With Windows in dark mode the tray menu is dark: its rows in the dark face
# with light text, the banner's band in its dark blue, the highlight bar under
# the pointer in the dark highlight. Switched back to light while Trelvix runs
# (the registry value, then the system's announcement), the next menu is in
# the system colours again.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
e2e_init "$@"
e2e_setup
set_colour_modes dark dark || e2e_fail "cannot set the dark mode"

DESKTOP="$E2E_WORK/Dark Desktop"
mkdir -p "$DESKTOP"
printf 'figures\n' >"$DESKTOP/Budget.xls"
printf 'notes\n' >"$DESKTOP/Notes.txt"
tray_name_desktop "$(winepath_w "$DESKTOP")"

# palette_colour ROLE: RRGGBB of a role of the palette the tray menu is drawn in now.
palette_colour() { e2e_wininfo palette windows | awk -v role="$1" '$1 == role { print $2 }'; }
read_palette() {
  FACE=$(palette_colour face)
  TEXT=$(palette_colour text)
  HILITE=$(palette_colour highlight)
  BAND=$(palette_colour bannerface)
  [ -n "$FACE" ] && [ -n "$TEXT" ] && [ -n "$HILITE" ] && [ -n "$BAND" ] ||
    e2e_fail "cannot read the palette"
}
read_palette
SYSTEM_FACE=$(e2e_wininfo syscolor 15) # COLOR_BTNFACE
[ "$FACE" != "$SYSTEM_FACE" ] || e2e_fail "the dark palette's face is the light one ($FACE)"
echo "dark palette: face $FACE, text $TEXT, highlight $HILITE, band $BAND"

count_colour() { e2e_colours "$1" "$2" "$3" "$4" "$5" | awk -v c="$6" '$3 == c { n++ } END { print n + 0 }'; }

e2e_start_trelvix
e2e_wait_main_window
e2e_find_tray_icon

# check_menu NAME: the open menu's rows in FACE with TEXT on them, and the band.
check_menu() {
  local shot width height face text band
  shot=$(e2e_screenshot "$1")
  width=$((MENU_RIGHT - MENU_LEFT))
  height=$((MENU_BOTTOM - MENU_TOP))
  # The first row, right of the band: the face and the entry's text.
  face=$(count_colour "$shot" $((MENU_LEFT + 30)) $((MENU_TOP + 3)) $((width - 40)) 14 "$FACE")
  text=$(count_colour "$shot" $((MENU_LEFT + 30)) $((MENU_TOP + 3)) $((width - 40)) 14 "$TEXT")
  band=$(count_colour "$shot" "$MENU_LEFT" "$MENU_TOP" 30 "$height" "$BAND")
  echo "$1: first row $face face and $text text pixels, band $band pixels"
  [ "$face" -gt 200 ] || e2e_fail "$1: the first row is not in the face colour $FACE"
  [ "$text" -gt 10 ] || e2e_fail "$1: no text in $TEXT on the first row"
  [ "$band" -gt 200 ] || e2e_fail "$1: no band in $BAND"
}

tray_open_menu
check_menu dark-menu
# The highlight bar follows the pointer onto the last entry in the dark highlight.
shot=$E2E_WORK/dark-bar.png
xdotool mousemove $((MENU_LEFT + 40)) $((MENU_BOTTOM - 6))
e2e_wait 15 "the dark highlight bar on the last entry" \
  highlight_bar_top "$shot" $((MENU_RIGHT - 8)) "$MENU_TOP" $((MENU_BOTTOM - 6)) "$HILITE"
xdotool key Escape
click_at 300 5
e2e_wait 15 "the tray menu to close" tray_menu_gone

# Back to light while it runs: the next menu shows it.
set_colour_modes light light || e2e_fail "cannot set the light mode"
e2e_wininfo settingchange ImmersiveColorSet || e2e_fail "cannot announce the change"
read_palette
[ "$FACE" = "$SYSTEM_FACE" ] || e2e_fail "the light palette's face is $FACE, not $SYSTEM_FACE"
tray_open_menu
check_menu light-menu
click_at 300 5
e2e_wait 15 "the tray menu to close" tray_menu_gone

e2e_stop_trelvix || e2e_fail "trelvix.exe did not end"
e2e_pass
