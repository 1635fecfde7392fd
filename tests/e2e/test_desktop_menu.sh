#!/usr/bin/env bash
# A right click on the tray icon shows the entries of the Desktop folder named
# in Shell Folders, sorted by name as Explorer sorts them (captions with "&"
# doubled, a leading "-" given a blank, ".lnk" taken out, a name outside the
# ANSI code page intact), then a separator, "Options" and "Exit": the menu on
# the screen is compared pixel for pixel with a reference menu of the expected
# captions (menuref.exe). Choosing an entry with the mouse starts it through
# the shell in the Desktop directory with SW_SHOW; a shortcut starts its
# target; "Options" shows the options form; "Exit" ends the program and takes
# the icon away.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
e2e_init "$@"
# File names outside the ANSI code page pass between Unix and Wine as UTF-8.
export LC_ALL=C.UTF-8
e2e_setup

SHORTCUT_EXE=$E2E_HELPERS/shortcut.exe
MENUREF_EXE=$E2E_HELPERS/menuref.exe
[ -f "$SHORTCUT_EXE" ] && [ -f "$MENUREF_EXE" ] || e2e_fail "missing shortcut.exe or menuref.exe"

# --- The fixture Desktop -----------------------------------------------------------

DESKTOP="$E2E_WORK/Fixture Desktop"
DESKTOP_W=$(winepath_w "$DESKTOP")
RECORDER_W=$(winepath_w "$E2E_RECORDER")
GREEK_CJK='Αθήνα 日本.exe'
mkdir -p "$DESKTOP/Projects"
cp "$E2E_RECORDER" "$DESKTOP/Recorder & Co.exe"
cp "$E2E_RECORDER" "$DESKTOP/$GREEK_CJK"
printf 'draft\n' >"$DESKTOP/-Draft.txt"
printf 'figures\n' >"$DESKTOP/Budget.xls"
"$WINE64" "$SHORTCUT_EXE" "$DESKTOP_W\\Tom & Jerry.lnk" "$RECORDER_W" via-shortcut </dev/null >/dev/null 2>&1 ||
  e2e_fail "cannot make the shortcut"
[ -f "$DESKTOP/Tom & Jerry.lnk" ] || e2e_fail "the shortcut was not saved"

# Expected captions, by file name.
CAPTIONS=$E2E_WORK/captions.txt
printf '%s\t%s\n' \
  'Projects' 'Projects' \
  'Recorder & Co.exe' 'Recorder && Co.exe' \
  "$GREEK_CJK" "$GREEK_CJK" \
  '-Draft.txt' ' -Draft.txt' \
  'Budget.xls' 'Budget.xls' \
  'Tom & Jerry.lnk' 'Tom && Jerry' >"$CAPTIONS"

# The Wine desktop rewrites Shell Folders from User Shell Folders when it starts.
desktop_reg=${DESKTOP_W//\\/\\\\}
reg_import <<EOF_REG || e2e_fail "cannot name the fixture Desktop"
[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders]
"Desktop"="$desktop_reg"

[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders]
"Desktop"="$desktop_reg"
EOF_REG

# --- Helpers -----------------------------------------------------------------------


# crop SCREENSHOT LEFT TOP RIGHT BOTTOM OUT
crop() {
  "$CONVERT" "$1" -crop "$(($4 - $2))x$(($5 - $3))+$2+$3" +repage "$6" || e2e_fail "cannot crop $1"
}

# open_menu: right click on the icon; sets MENU_LEFT MENU_TOP MENU_RIGHT MENU_BOTTOM.
open_menu() {
  right_click_at "$TRAY_X" "$TRAY_Y"
  e2e_wait 15 "the tray menu" tray_menu_shown
  read -r MENU_LEFT MENU_TOP MENU_RIGHT MENU_BOTTOM < <(tray_menu_rect)
}

# close_menu: a click on the bare desktop beside the menus closes them.
close_menu() {
  click_at 300 5
  e2e_wait 15 "the menu to close" tray_menu_gone
}

# choose CAPTION: opens the menu and clicks the item with that caption, at the
# place the reference menu has it.
choose() {
  local rel
  rel=$(awk -F'\t' -v caption="$1" -v ml="$REF_LEFT" -v mt="$REF_TOP" \
    '$1 == "item" && $7 == caption { print int(($3 + $5) / 2) - ml, int(($4 + $6) / 2) - mt; exit }' "$LAYOUT")
  [ -n "$rel" ] || e2e_fail "no item '$1' in the reference menu"
  open_menu
  read -r dx dy <<<"$rel"
  click_at $((MENU_LEFT + dx)) $((MENU_TOP + dy))
  e2e_wait 15 "the menu to close after choosing '$1'" tray_menu_gone
}

# The tray icon's tip may show over the menu; the screenshot is taken while
# no tip shows, from before it was taken until after.
no_tip_shown() { ! e2e_wininfo find tooltips_class32 '*' | cut -f 4 | grep -qx 1; }
screenshot_without_tip() { no_tip_shown && screenshot "$1" && no_tip_shown; }

recorder_line_count() { e2e_recorder_lines | grep -c .; }
recorder_lines_at_least() { [ "$(recorder_line_count)" -ge "$1" ]; }

# check_desktop_launch N: the Nth recorder line is a start with no parameters, in
# the Desktop directory, with SW_SHOW.
check_desktop_launch() {
  local line params dir flags show
  line=$(e2e_recorder_lines | sed -n "${1}p")
  params=$(cut -f 1 <<<"$line")
  dir=$(cut -f 2 <<<"$line")
  flags=$(cut -f 3 <<<"$line")
  show=$(cut -f 4 <<<"$line")
  [ -z "$params" ] || e2e_fail "launch $1 had parameters '$params'"
  [ "${dir%\\}" = "$DESKTOP_W" ] || e2e_fail "launch $1 ran in '$dir', not in '$DESKTOP_W'"
  [ $((flags & 1)) = 1 ] || e2e_fail "launch $1 carried no show command (dwFlags $flags)"
  [ "$show" = 5 ] || e2e_fail "launch $1 had show command $show, not SW_SHOW (5)"
}

# --- The menu on the screen --------------------------------------------------------

e2e_start_trelvix
e2e_wait_main_window
e2e_find_tray_icon

open_menu
# The pointer off the menu, so that no item is highlighted.
xdotool mousemove 300 5
shot=$E2E_WORK/menu-open.png
e2e_wait 15 "a screenshot without the icon's tip" screenshot_without_tip "$shot"
crop "$shot" "$MENU_LEFT" "$MENU_TOP" "$MENU_RIGHT" "$MENU_BOTTOM" "$E2E_WORK/program-menu.png"
close_menu

LAYOUT=$E2E_WORK/reference-layout.txt
"$WINE64" "$MENUREF_EXE" "$DESKTOP_W" "$(winepath_w "$CAPTIONS")" "$(winepath_w "$LAYOUT")" \
  </dev/null >"$E2E_WORK/menuref.log" 2>&1 &
MENUREF_PID=$!
track_pid "$MENUREF_PID"
reference_shown() { [ -s "$LAYOUT" ] || pid_gone "$MENUREF_PID"; }
e2e_wait 30 "the reference menu" reference_shown
[ -s "$LAYOUT" ] || e2e_fail "menuref.exe ended without showing its menu: $(cat "$E2E_WORK/menuref.log")"
read -r REF_LEFT REF_TOP REF_RIGHT REF_BOTTOM < <(awk -F'\t' '$1 == "menu" { print $2, $3, $4, $5 }' "$LAYOUT")
xdotool mousemove 300 5
shot=$E2E_WORK/reference-open.png
e2e_wait 15 "a screenshot without a tip" screenshot_without_tip "$shot"
crop "$shot" "$REF_LEFT" "$REF_TOP" "$REF_RIGHT" "$REF_BOTTOM" "$E2E_WORK/reference-menu.png"
close_menu
e2e_wait 15 "menuref.exe to end" pid_gone "$MENUREF_PID"

echo "program menu $((MENU_RIGHT - MENU_LEFT))x$((MENU_BOTTOM - MENU_TOP)), reference $((REF_RIGHT - REF_LEFT))x$((REF_BOTTOM - REF_TOP))"
[ $((MENU_RIGHT - MENU_LEFT)) = $((REF_RIGHT - REF_LEFT)) ] && [ $((MENU_BOTTOM - MENU_TOP)) = $((REF_BOTTOM - REF_TOP)) ] ||
  e2e_fail "the menu's size differs from the reference's"
differing=$(compare -metric AE "$E2E_WORK/program-menu.png" "$E2E_WORK/reference-menu.png" \
  "$E2E_WORK/menu-difference.png" 2>&1)
[ "$differing" = 0 ] || e2e_fail "the menu differs from the reference in $differing pixels (see menu-difference.png)"

# --- Choosing entries ----------------------------------------------------------------

choose 'Recorder && Co.exe'
e2e_wait 30 "the recorder started from the Desktop" recorder_lines_at_least 1
check_desktop_launch 1

choose "$GREEK_CJK"
e2e_wait 30 "the recorder with the non-ANSI name" recorder_lines_at_least 2
check_desktop_launch 2

choose 'Tom && Jerry'
e2e_wait 30 "the shortcut's target" recorder_lines_at_least 3
[ "$(e2e_recorder_lines | sed -n 3p | cut -f 1)" = via-shortcut ] ||
  e2e_fail "the shortcut did not start its target: $(e2e_recorder_lines | sed -n 3p)"

options_visible() { e2e_window_visible TOptions 'Trelvix Options'; }
options_visible && e2e_fail "the options form shows before it was asked for"
choose 'Options'
e2e_wait 15 "the options form" options_visible

# Notepad keeps the desktop and its taskbar on the screen after trelvix.exe
# ends (started only now: until here the desktop beside the menus is bare).
"$WINE64" notepad </dev/null >"$E2E_WORK/notepad.log" 2>&1 &
track_pid $!
e2e_wait 30 "notepad's window" e2e_window_exists Notepad '*'
choose 'Exit'
e2e_wait 30 "trelvix.exe to end" e2e_trelvix_ended
e2e_wait 15 "the icon to leave the notification area" tray_icon_gone "$E2E_WORK/icon-gone.png"
echo "recorder: $(e2e_recorder_lines | tr '\t\n' '|;')"
e2e_pass
