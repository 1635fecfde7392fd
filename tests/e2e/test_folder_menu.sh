#!/usr/bin/env bash
# A folder's own menu: "trelvix.exe /menu FOLDER" opens that folder's menu at
# the pointer from the running copy (its entries at the top level, folders
# first, without Options and Exit) and the new start exits with 0; an entry
# chosen there starts from the folder. A path that is no folder shows a
# message box naming it and exits with 1, leaving the running copy as it was.
# With no copy running, the start becomes the running copy and shows the menu.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
e2e_init "$@"
e2e_setup

DESKTOP="$E2E_WORK/Folder Menu Desktop"
mkdir -p "$DESKTOP"
printf 'desktop\n' >"$DESKTOP/Desktop only.txt"
tray_name_desktop "$(winepath_w "$DESKTOP")"
TOOLS="$E2E_WORK/My Tools"
mkdir -p "$TOOLS/Servers"
printf 'alpha\n' >"$TOOLS/Servers/alpha.txt"
cp "$E2E_RECORDER" "$TOOLS/Recorder.exe"
TOOLS_W=$(winepath_w "$TOOLS")

# Rows of the styled menus are 20 pixels high; the first starts within a few
# pixels of the window's top.
ROW_HEIGHT=20
ROW_OFFSET=3
row_centre() { echo $(($1 + ROW_OFFSET + $2 * ROW_HEIGHT + ROW_HEIGHT / 2)); }


# check_folder_menu_at X Y: the visible menu is the folder's, two rows at the pointer.
check_folder_menu_at() {
  read -r MENU_LEFT MENU_TOP MENU_RIGHT MENU_BOTTOM < <(tray_menu_rect)
  echo "menu at $MENU_LEFT,$MENU_TOP-$MENU_RIGHT,$MENU_BOTTOM"
  [ "$MENU_LEFT" -ge $(($1 - 2)) ] && [ "$MENU_LEFT" -le $(($1 + 2)) ] &&
    [ "$MENU_TOP" -ge $(($2 - 2)) ] && [ "$MENU_TOP" -le $(($2 + 2)) ] ||
    e2e_fail "the menu is not at the pointer ($1,$2): $MENU_LEFT,$MENU_TOP"
  # "Servers" and "Recorder.exe": no separator, Options and Exit below them,
  # and not the Desktop's entry.
  local height=$((MENU_BOTTOM - MENU_TOP))
  [ "$height" -ge $((2 * ROW_HEIGHT)) ] && [ "$height" -lt $((3 * ROW_HEIGHT)) ] ||
    e2e_fail "the folder's menu is $height high, not two rows"
}

e2e_start_trelvix
e2e_wait_main_window

# --- /menu FOLDER: the folder's menu at the pointer; an entry starts from it --------
xdotool mousemove 200 150
e2e_start_copy menu /menu "$TOOLS_W"
e2e_wait 20 "the /menu FOLDER start to end" e2e_copy_ended menu
[ "$(e2e_copy_exit_code menu)" = 0 ] || e2e_fail "/menu FOLDER exited with $(e2e_copy_exit_code menu)"
e2e_wait 15 "the folder's menu" tray_menu_shown
check_folder_menu_at 200 150
e2e_screenshot folder-menu >/dev/null
[ "$(e2e_wininfo find TForm1 Trelvix | wc -l)" = 1 ] || e2e_fail "another main window is left"
tray_choose_recorder_at $((MENU_LEFT + 60)) "$(row_centre "$MENU_TOP" 1)" "$TOOLS_W"

# --- A path that is no folder: a report, exit code 1, the running copy untouched -----
BAD_W="$TOOLS_W\\Recorder.exe"
e2e_start_copy bad /menu "$BAD_W"
message_box_shown() { [ "$(e2e_window_field '#32770' Trelvix 4)" = 1 ]; }
e2e_wait 20 "the message box" message_box_shown
text=$(e2e_wininfo text '#32770' Trelvix Static | tr -d '\r')
echo "$text"
grep -qF -- "\"$BAD_W\"" <<<"$text" || e2e_fail "the message box does not name $BAD_W"
grep -qF -- "/menu FOLDER" <<<"$text" || e2e_fail "the message box does not list /menu FOLDER"
xdotool key Return
e2e_wait 20 "the refused start to end" e2e_copy_ended bad
[ "$(e2e_copy_exit_code bad)" = 1 ] || e2e_fail "a file for /menu exited with $(e2e_copy_exit_code bad)"
e2e_trelvix_running || e2e_fail "the running copy ended"
tray_menu_gone || e2e_fail "the running copy opened a menu"

# --- With no copy running, the start stays and shows the folder's menu --------------
e2e_start_copy exit /exit
e2e_wait 20 "the /exit start to end" e2e_copy_ended exit
e2e_wait 20 "the running copy to end" e2e_trelvix_ended
xdotool mousemove 300 200
e2e_start_copy fresh /menu "$TOOLS_W"
e2e_wait 30 "the folder's menu of the new copy" tray_menu_shown
check_folder_menu_at 300 200
click_at 900 60 # beside the menu: it closes
e2e_wait 15 "the menu to close" tray_menu_gone
e2e_copy_ended fresh && e2e_fail "the start that showed the menu did not stay"
e2e_start_copy exit2 /exit
e2e_wait 20 "the copy that stayed to end" e2e_copy_ended fresh
e2e_pass
