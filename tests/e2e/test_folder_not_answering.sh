#!/usr/bin/env bash
# A folder whose file system stops answering (here a small FUSE file system
# whose listing waits until it is let go, as a share whose server is off)
# holds nothing: pointing at it shows its sub-menu at once with one waiting
# item, another folder opens meanwhile and the program answers; once the file
# system answers, the waiting sub-menu shows the folder's entries in its
# place, its parent still open. A Desktop that does not answer gives the tray
# menu with one waiting item, Options and Exit, and its entries at the next
# right click once it answers; "/menu FOLDER" of it likewise gives a menu of
# one waiting item (the start that asks ends at once), and its entries at the
# next request. Trelvix's end does not wait for a stuck listing.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
e2e_init "$@"

[ -e /dev/fuse ] || e2e_skip "no /dev/fuse: no file system that stops answering can be made"
command -v pkg-config >/dev/null && pkg-config --exists fuse3 ||
  e2e_fail "libfuse3-dev is missing (scripts/setup installs it)"
STALLING_FS=$E2E_WORK/stalling_fs
cc -O2 -o "$STALLING_FS" "$E2E_LIB_DIR/stalling_fs.c" $(pkg-config --cflags --libs fuse3) ||
  e2e_fail "cannot build the stalling file system"

DESKTOP="$E2E_WORK/StallingDesktop"
SLOW="$DESKTOP/Slow"
RELEASE=$E2E_WORK/release
mkdir -p "$SLOW" "$DESKTOP/Fast"
for name in a b c; do printf '%s\n' "$name" >"$DESKTOP/Fast/$name.txt"; done
printf 'top\n' >"$DESKTOP/Top.txt"

# The file system is let go and taken away however the test ends, so that
# nothing stays blocked in it.
release_and_unmount() {
  touch "$RELEASE"
  fusermount3 -u "$SLOW" 2>/dev/null || true
}
trap 'rc=$?; release_and_unmount; (exit $rc); e2e_cleanup' EXIT

e2e_setup
DESKTOP_W=$(winepath_w "$DESKTOP")
tray_name_desktop "$DESKTOP_W"
"$STALLING_FS" "$SLOW" "$RELEASE" >"$E2E_WORK/stalling_fs.log" 2>&1 &
track_pid $!
mounted() { grep -qF " $SLOW " /proc/mounts; }
e2e_wait 15 "the stalling file system mounted" mounted

ROW_HEIGHT=20
ROW_OFFSET=3
visible_menus() {
  e2e_wininfo find '#32768' '*' | awk -F'\t' '$4 == 1 { print $5 }' | tr ',' ' '
}
menu_count_is() { [ "$(visible_menus | grep -c .)" = "$1" ]; }
row_centre() { echo $(($1 + ROW_OFFSET + $2 * ROW_HEIGHT + ROW_HEIGHT / 2)); }
# submenu_rows: the rows of the one visible menu beside the tray menu.
submenu_rows() {
  local left top right bottom
  read -r left top right bottom < <(visible_menus | grep -vxF "$TRAY_MENU" | head -n 1)
  [ -n "${bottom:-}" ] || return 1
  echo $(((bottom - top - 2 * ROW_OFFSET) / ROW_HEIGHT))
}
submenu_rows_are() { [ "$(submenu_rows)" = "$1" ]; }
# main_window_answers: the main form answers a message within the helper's wait.
main_window_answers() { e2e_wininfo send "$E2E_MAIN_CLASS" "$E2E_MAIN_CAPTION" 0 >/dev/null; }

e2e_start_trelvix
e2e_wait_main_window
e2e_find_tray_icon

# --- Pointing at the folder: its sub-menu shows the waiting item --------------------

tray_open_menu
TRAY_MENU="$MENU_LEFT $MENU_TOP $MENU_RIGHT $MENU_BOTTOM"
# Folders first: "Fast" is the first row, "Slow" the second, "Top.txt" the third.
xdotool mousemove $((MENU_LEFT + 60)) "$(row_centre "$MENU_TOP" 0)"
e2e_wait 15 "the three rows of Fast" submenu_rows_are 3
xdotool mousemove $((MENU_LEFT + 60)) "$(row_centre "$MENU_TOP" 1)"
e2e_wait 15 "one row in the sub-menu of Slow" submenu_rows_are 1
screenshot "$E2E_WORK/waiting.png"
main_window_answers || e2e_fail "the main window does not answer while Slow waits"

# --- Another folder opens meanwhile ------------------------------------------------

# Wine lists the directories of a process one at a time (one lock around
# every directory read), so there Fast waits for Slow's listing too and shows
# its own waiting item; on Windows it shows its entries at once.
fast_opened() { submenu_rows_are 3 || submenu_rows_are 1; }
# submenu_beside_row ROW: the sub-menu opened beside that row of the tray menu.
submenu_beside_row() {
  local left top right bottom
  read -r left top right bottom < <(visible_menus | grep -vxF "$TRAY_MENU" | head -n 1)
  [ -n "${top:-}" ] && [ "$top" -ge $((MENU_TOP + $1 * ROW_HEIGHT - ROW_HEIGHT / 2)) ] &&
    [ "$top" -lt $((MENU_TOP + $1 * ROW_HEIGHT + ROW_HEIGHT / 2)) ]
}
xdotool mousemove $((MENU_LEFT + 60)) "$(row_centre "$MENU_TOP" 0)"
e2e_wait 15 "the sub-menu of Fast" submenu_beside_row 0
e2e_wait 5 "the entries or the waiting item of Fast" fast_opened
screenshot "$E2E_WORK/fast-meanwhile.png"
main_window_answers || e2e_fail "the main window does not answer while Slow waits"

# --- The file system answers: the entries show in place, the parent open -------------

xdotool mousemove $((MENU_LEFT + 60)) "$(row_centre "$MENU_TOP" 1)"
slow_submenu_waits() { submenu_beside_row 1 && submenu_rows_are 1; }
e2e_wait 15 "the waiting sub-menu of Slow again" slow_submenu_waits
touch "$RELEASE"
e2e_wait 15 "the two entries of Slow" submenu_rows_are 2
menu_count_is 2 || e2e_fail "the tray menu did not stay open with the sub-menu"
screenshot "$E2E_WORK/answered.png"
# Escape closes the sub-menu, then the menu.
tray_type_to_menu Escape
tray_type_to_menu Escape
e2e_wait 15 "the menus to close on Escape" tray_menu_gone

# --- A Desktop that does not answer: the waiting item, Options and Exit --------------

rm -f "$RELEASE"
SLOW_W=$(winepath_w "$SLOW")
tray_name_desktop "$SLOW_W"
tray_open_menu
# "Waiting for Desktop...", the separator, Options and Exit.
SEPARATOR_HEIGHT=9
[ $((MENU_BOTTOM - MENU_TOP)) = $((2 * ROW_OFFSET + 3 * ROW_HEIGHT + SEPARATOR_HEIGHT)) ] ||
  e2e_fail "the tray menu is $((MENU_BOTTOM - MENU_TOP)) pixels high, not the waiting item, Options and Exit"
screenshot "$E2E_WORK/desktop-waiting.png"
main_window_answers || e2e_fail "the main window does not answer while the Desktop waits"
tray_type_to_menu Escape
e2e_wait 15 "the menu to close on Escape" tray_menu_gone
# Once it answers, the next right click shows its two entries.
touch "$RELEASE"
tray_rows_of_desktop() {
  right_click_at "$TRAY_X" "$TRAY_Y"
  wait_until 8 "the tray menu" tray_menu_shown || return 1
  local left top right bottom
  read -r left top right bottom < <(tray_menu_rect)
  tray_type_to_menu Escape
  wait_until 15 "the menu to close on Escape" tray_menu_gone
  [ $((bottom - top)) = $((2 * ROW_OFFSET + 4 * ROW_HEIGHT + SEPARATOR_HEIGHT)) ]
}
e2e_wait 30 "the Desktop's two entries in the tray menu" tray_rows_of_desktop
tray_name_desktop "$DESKTOP_W"

# --- /menu of a folder that does not answer: the waiting item, the sender not held ---

# No menu stays open from the right clicks before (a folder's menu does not
# open while one does).
if tray_menu_shown; then
  read -r MENU_LEFT MENU_TOP MENU_RIGHT MENU_BOTTOM < <(tray_menu_rect)
  tray_type_to_menu Escape
fi
e2e_wait 15 "no menu open" tray_menu_gone
rm -f "$RELEASE"
# folder_menu_rows: the rows of the visible folder's menu (MENU_* set).
folder_menu_rows() {
  read -r MENU_LEFT MENU_TOP MENU_RIGHT MENU_BOTTOM < <(tray_menu_rect)
  echo $(((MENU_BOTTOM - MENU_TOP - 2 * ROW_OFFSET) / ROW_HEIGHT))
}
xdotool mousemove 300 200
e2e_start_copy slow_menu /menu "$SLOW_W"
e2e_wait 20 "the /menu start to end while Slow does not answer" e2e_copy_ended slow_menu
[ "$(e2e_copy_exit_code slow_menu)" = 0 ] ||
  e2e_fail "/menu of Slow exited with $(e2e_copy_exit_code slow_menu)"
e2e_wait 15 "the menu of Slow" tray_menu_shown
[ "$(folder_menu_rows)" = 1 ] ||
  e2e_fail "the menu of Slow has $(folder_menu_rows) rows, not the one waiting item"
screenshot "$E2E_WORK/folder-menu-waiting.png"
main_window_answers || e2e_fail "the main window does not answer while the menu of Slow waits"
tray_type_to_menu Escape
e2e_wait 15 "the menu to close on Escape" tray_menu_gone
# Once it answers, the next /menu of it shows its two entries.
touch "$RELEASE"
slow_menu_shows_entries() {
  e2e_start_copy slow_menu_again /menu "$SLOW_W"
  wait_until 20 "the /menu start to end" e2e_copy_ended slow_menu_again || return 1
  wait_until 15 "the menu of Slow" tray_menu_shown || return 1
  local rows
  rows=$(folder_menu_rows)
  tray_type_to_menu Escape
  wait_until 15 "the menu to close on Escape" tray_menu_gone
  [ "$rows" = 2 ]
}
e2e_wait 30 "the two entries of Slow in its menu" slow_menu_shows_entries

# --- Ending Trelvix while a listing is stuck -----------------------------------------

rm -f "$RELEASE"
tray_open_menu
TRAY_MENU="$MENU_LEFT $MENU_TOP $MENU_RIGHT $MENU_BOTTOM"
xdotool mousemove $((MENU_LEFT + 60)) "$(row_centre "$MENU_TOP" 1)"
e2e_wait 15 "the waiting sub-menu of Slow" submenu_rows_are 1
tray_type_to_menu Escape
tray_type_to_menu Escape
e2e_wait 15 "the menus to close on Escape" tray_menu_gone
# Linux holds a process one of whose threads waits for a FUSE request that the
# file system has taken, until it answers, however the process ends (on
# Windows a share's request is cancelled): so what is checked is that
# Trelvix's own end waits for nothing, its window going at once, and that the
# process is gone as soon as the file system answers.
main_window_gone() { ! e2e_window_exists "$E2E_MAIN_CLASS" "$E2E_MAIN_CAPTION"; }
wait_until 10 "the close request to reach trelvix.exe" e2e_request_close ||
  e2e_fail "the close request did not reach trelvix.exe"
e2e_wait 15 "the main window to go with a listing stuck" main_window_gone
touch "$RELEASE"
e2e_wait 30 "trelvix.exe to end once the file system answers" e2e_trelvix_ended
e2e_pass
