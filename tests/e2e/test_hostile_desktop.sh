#!/usr/bin/env bash
# A Desktop with names that break careless menus: a name of 255 characters,
# one outside the Basic Multilingual Plane, "&&&", "-", ".lnk" alone, a name
# of only spaces and a dot, a shortcut whose target is gone, and many entries
# (E2E_HOSTILE_COUNT, so that the menu needs several columns). A real right
# click shows the menu, no taller than the screen; the entry outside the BMP
# and the one of 255 characters, chosen by their first letters, open their own
# files; the menu opens again after each choice, the program keeps running and
# the Desktop is left as it was; the long name is shortened, so that the menu
# is no wider than the screen.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
e2e_init "$@"
# File names outside the ANSI code page pass between Unix and Wine as UTF-8.
export LC_ALL=C.UTF-8
e2e_setup
# The 32-bit build runs under emulation here: fewer entries, still in columns.
default_count=150
[ "${TRELVIX_TARGET:-}" = i686 ] && default_count=60
COUNT=${E2E_HOSTILE_COUNT:-$default_count}
SHORTCUT_EXE=$E2E_HELPERS/shortcut.exe
[ -f "$SHORTCUT_EXE" ] || e2e_fail "missing shortcut.exe"

# --- The fixture Desktop -----------------------------------------------------------

DESKTOP="$E2E_WORK/Hostile"
DESKTOP_W=$(winepath_w "$DESKTOP")
mkdir -p "$DESKTOP"
LONG_NAME="Long $(printf 'x%.0s' $(seq 1 246)).rec" # 255 characters
ASTRAL_NAME=$'Music \U0001D11E clef.rec'         # G clef, outside the BMP
[ "${#LONG_NAME}" = 255 ] || e2e_fail "the long name has ${#LONG_NAME} characters"
for name in "$LONG_NAME" "$ASTRAL_NAME" '&&&' '-' '.lnk' '  .'; do
  printf 'hostile\n' >"$DESKTOP/$name" || e2e_fail "cannot make '$name'"
done
for i in $(seq -w 1 "$COUNT"); do : >"$DESKTOP/Filler $i.txt"; done
cp "$E2E_RECORDER" "$E2E_WORK/Gone.exe"
"$WINE64" "$SHORTCUT_EXE" "$DESKTOP_W\\Gone target.lnk" "$(winepath_w "$E2E_WORK/Gone.exe")" </dev/null \
  >/dev/null 2>&1 || e2e_fail "cannot make the shortcut"
[ -f "$DESKTOP/Gone target.lnk" ] || e2e_fail "the shortcut was not saved"
rm -f "$E2E_WORK/Gone.exe"

# ".rec" files open with the recorder, which records the file it was given.
recorder_reg=$(winepath_w "$E2E_RECORDER")
recorder_reg=${recorder_reg//\\/\\\\}
reg_import <<EOF_REG || e2e_fail "cannot make .rec files open with the recorder"
[HKEY_CLASSES_ROOT\\.rec]
@="TrelvixHostileRecord"

[HKEY_CLASSES_ROOT\\TrelvixHostileRecord\\shell\\open\\command]
@="\\"$recorder_reg\\" \\"%1\\""
EOF_REG
tray_name_desktop "$DESKTOP_W"

# --- Helpers -----------------------------------------------------------------------

# open_menu: right click on the icon; sets MENU_LEFT MENU_TOP MENU_RIGHT MENU_BOTTOM.
open_menu() {
  local started=$SECONDS
  tray_open_menu 60
  echo "menu shown after $((SECONDS - started))s at $MENU_LEFT,$MENU_TOP-$MENU_RIGHT,$MENU_BOTTOM"
}

# choose_by_letter KEY: opens the menu and types the first letter of one entry.
choose_by_letter() {
  open_menu
  xdotool mousemove $(((MENU_LEFT + MENU_RIGHT) / 2)) $((MENU_BOTTOM - 5))
  tray_type_to_menu "$1"
  e2e_wait 15 "the menu to close after typing '$1'" tray_menu_gone
}

recorder_lines_at_least() { [ "$(e2e_recorder_lines | grep -c .)" -ge "$1" ]; }

# --- The menu ---------------------------------------------------------------------

e2e_start_trelvix
e2e_wait_main_window
e2e_find_tray_icon
open_menu
width=$((MENU_RIGHT - MENU_LEFT))
height=$((MENU_BOTTOM - MENU_TOP))
# Taller than the screen would be one column; it must be laid out in columns.
[ "$height" -le "$SCREEN_HEIGHT" ] || e2e_fail "the menu is ${height} pixels high, taller than the screen"
[ "$width" -gt 300 ] || e2e_fail "the menu is only $width pixels wide for $COUNT entries in columns"
# The long name is shortened, so that every column is within the mouse's reach.
[ "$width" -le "$SCREEN_WIDTH" ] || e2e_fail "the menu is ${width} pixels wide, wider than the screen"
click_at 300 5
e2e_wait 15 "the menu to close" tray_menu_gone

# A name outside the BMP opens its own file.
choose_by_letter m
e2e_wait 30 "the recorder with the non-BMP name" recorder_lines_at_least 1
line=$(e2e_recorder_lines | sed -n 1p)
[[ "$(cut -f 1 <<<"$line")" == *"$DESKTOP_W\\$ASTRAL_NAME"* ]] ||
  e2e_fail "the non-BMP entry opened '$(cut -f 1 <<<"$line")'"

# The 255-character name: its full path is longer than MAX_PATH, which the
# shell does not take; it is given the short form, which names the same file.
choose_by_letter l
e2e_wait 30 "the recorder with the 255-character name" recorder_lines_at_least 2
line=$(e2e_recorder_lines | sed -n 2p)
[[ "$(cut -f 5 <<<"$line")" == *"$DESKTOP_W\\$LONG_NAME" ]] ||
  e2e_fail "the long entry opened '$(cut -f 1 <<<"$line")' ('$(cut -f 5 <<<"$line")')"

# The menu still opens, and the program still runs.
open_menu
click_at 300 5
e2e_wait 15 "the menu to close" tray_menu_gone
e2e_trelvix_running || e2e_fail "trelvix.exe ended"
e2e_stop_trelvix || e2e_fail "trelvix.exe did not end when asked"
# Nothing on the Desktop was changed.
[ "$(find "$DESKTOP" -mindepth 1 | wc -l)" = $((COUNT + 7)) ] || e2e_fail "the Desktop's entries changed"
e2e_pass
