#!/usr/bin/env bash
# A folder listed in the settings shows in the tray menu after the Desktop's
# entries and a separator, before the separator, "Options" and "Exit";
# pointing at it shows its entries in a sub-menu, and a click on one starts
# it from the listed folder. With ShowDesktop "0" the menu holds the listed
# folder, Options and Exit only; a right click on an entry of the listed
# folder gives the shell's menu for it.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
e2e_init "$@"
e2e_setup

DESKTOP="$E2E_WORK/Listed Desktop"
mkdir -p "$DESKTOP"
printf 'desktop\n' >"$DESKTOP/Desktop only.txt"
tray_name_desktop "$(winepath_w "$DESKTOP")"
LISTED="$E2E_WORK/Listed Tools"
mkdir -p "$LISTED"
cp "$E2E_RECORDER" "$LISTED/Recorder.exe"
printf 'notes\n' >"$LISTED/zeta notes.txt"
LISTED_W=$(winepath_w "$LISTED")

# list_folder SHOWDESKTOP: the folder as the first (and only) listed one.
# Before trelvix.exe starts: it reads the settings once, at start.
list_folder() {
  reg_import <<EOF_REG || e2e_fail "cannot list the folder"
[HKEY_CURRENT_USER\\Software\\Quorvane\\Trelvix]
"ShowDesktop"="$1"

[HKEY_CURRENT_USER\\Software\\Quorvane\\Trelvix\\Folders]
"1"="${LISTED_W//\\/\\\\}"
EOF_REG
}

# Rows of the styled menus are 20 pixels high; the first starts a few pixels
# below the window's top, and the last ends as far above its bottom. The
# separators are the platform's own, of another height.
ROW_HEIGHT=20
ROW_OFFSET=3

# open_listed_folder Y: points at the listed folder's item at Y of the open
# tray menu and waits for its sub-menu of the folder's two entries; sets
# SUB_LEFT SUB_TOP.
open_listed_folder() {
  xdotool mousemove $((MENU_LEFT + 60)) "$1"
  e2e_wait 15 "the sub-menu of the listed folder" tray_menu_count_is 2
  local left top right bottom
  read -r left top right bottom < <(tray_visible_menus | grep -vxF "$MENU_LEFT $MENU_TOP $MENU_RIGHT $MENU_BOTTOM" | head -n 1)
  echo "listed folder's sub-menu: $left,$top to $right,$bottom"
  [ $((bottom - top)) -ge $((2 * ROW_HEIGHT)) ] && [ $((bottom - top)) -lt $((3 * ROW_HEIGHT)) ] ||
    e2e_fail "the listed folder's sub-menu is $((bottom - top)) high, not two rows"
  SUB_LEFT=$left
  SUB_TOP=$top
}

# --- After the Desktop's entries and a separator -----------------------------------
list_folder 1
e2e_start_trelvix
e2e_wait_main_window
e2e_find_tray_icon
tray_open_menu
height=$((MENU_BOTTOM - MENU_TOP))
echo "tray menu: $MENU_LEFT,$MENU_TOP to $MENU_RIGHT,$MENU_BOTTOM"
# "Desktop only.txt", separator, "Listed Tools", separator, Options, Exit.
SEPARATOR=$(((height - 2 * ROW_OFFSET - 4 * ROW_HEIGHT) / 2))
echo "separators $SEPARATOR high"
[ "$SEPARATOR" -ge 3 ] && [ "$SEPARATOR" -lt "$ROW_HEIGHT" ] &&
  [ $((2 * ROW_OFFSET + 4 * ROW_HEIGHT + 2 * SEPARATOR)) = "$height" ] ||
  e2e_fail "the tray menu is $height high: not four rows and two separators"
e2e_screenshot listed-folders-menu >/dev/null
# Nothing opens on the Desktop's entry, the listed folder's item cascades.
xdotool mousemove $((MENU_LEFT + 60)) $((MENU_TOP + ROW_OFFSET + ROW_HEIGHT / 2))
listed_y=$((MENU_TOP + ROW_OFFSET + ROW_HEIGHT + SEPARATOR + ROW_HEIGHT / 2))
open_listed_folder "$listed_y"
e2e_screenshot listed-folder-open >/dev/null
# "Recorder.exe" before "zeta notes.txt", as Explorer sorts them.
tray_choose_recorder_at $((SUB_LEFT + 30)) $((SUB_TOP + ROW_OFFSET + ROW_HEIGHT / 2)) "$LISTED_W"
e2e_stop_trelvix || e2e_fail "trelvix.exe did not end"

# --- Without the Desktop's entries: the folder, Options and Exit --------------------
list_folder 0
e2e_start_trelvix
e2e_wait_main_window
e2e_find_tray_icon
tray_open_menu
height=$((MENU_BOTTOM - MENU_TOP))
echo "tray menu without the Desktop: $MENU_LEFT,$MENU_TOP to $MENU_RIGHT,$MENU_BOTTOM"
[ $((2 * ROW_OFFSET + 3 * ROW_HEIGHT + SEPARATOR)) = "$height" ] ||
  e2e_fail "the tray menu without the Desktop is $height high: not three rows and a separator"
open_listed_folder $((MENU_TOP + ROW_OFFSET + ROW_HEIGHT / 2))

# --- A right click on an entry of the listed folder gives the shell's menu ---------
known_menus=$(tray_visible_menus)
shell_menu_shown() { tray_visible_menus | grep -vxF "$known_menus" | grep -q .; }
right_click_at $((SUB_LEFT + 30)) $((SUB_TOP + ROW_OFFSET + ROW_HEIGHT + ROW_HEIGHT / 2))
e2e_wait 15 "the shell's menu of the listed folder's entry" shell_menu_shown
e2e_screenshot listed-folder-shell-menu >/dev/null
# Left open: under Wine, once a command of the shell's menu (one that shows
# no window) has run, the windows of the menus it was opened over stay on the
# screen until the pointer moves onto them, an open sub-menu's for good (the
# tray menu does the same for a Desktop entry); the test's end takes them away.
e2e_pass
