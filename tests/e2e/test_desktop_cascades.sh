#!/usr/bin/env bash
# Folders on the Desktop open as cascading menus: pointing at a folder shows
# its contents (folders first) in a sub-menu, pointing at a sub-folder there
# shows the next; a click on an entry of it starts the entry from its own
# folder. A click on a folder's own item, or Enter on it, opens the folder in
# an Explorer window; Right opens its sub-menu. A right click on an entry
# shows the shell's own menu for it.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
e2e_init "$@"
e2e_setup

DESKTOP="$E2E_WORK/Cascade Desktop"
DESKTOP_W=$(winepath_w "$DESKTOP")
mkdir -p "$DESKTOP/Tools/Sub"
cp "$E2E_RECORDER" "$DESKTOP/Tools/Sub/Deep recorder.exe"
printf 'notes\n' >"$DESKTOP/Tools/notes.txt"
printf 'top\n' >"$DESKTOP/Top.txt"
tray_name_desktop "$DESKTOP_W"

# Rows of the styled menus are 20 pixels high; the first starts within a few
# pixels of the window's top.
ROW_HEIGHT=20
ROW_OFFSET=3

# new_menu KNOWN...: the rectangle of a visible menu that is none of the known
# ones (a sub-menu opens to the left where there is no room on the right).
new_menu() {
  local known patterns=()
  for known in "$@"; do patterns+=(-e "$known"); done
  tray_visible_menus | grep -vxF "${patterns[@]}" | head -n 1
}
# row_centre TOP INDEX: the y of the middle of that row of a menu at TOP.
row_centre() { echo $(($1 + ROW_OFFSET + $2 * ROW_HEIGHT + ROW_HEIGHT / 2)); }

recorder_lines_at_least() { [ "$(e2e_recorder_lines | grep -c .)" -ge "$1" ]; }
close_menus() {
  click_at 300 5
  e2e_wait 15 "the menus to close" tray_menu_gone
}

e2e_start_trelvix
e2e_wait_main_window
e2e_find_tray_icon

# --- Point at the folder, then at its sub-folder, click the entry there ----------

tray_open_menu
# Folders first: "Tools" is the first row, "Top.txt" the second.
xdotool mousemove $((MENU_LEFT + 60)) "$(row_centre "$MENU_TOP" 0)"
e2e_wait 15 "the sub-menu of Tools" tray_menu_count_is 2
TRAY_MENU="$MENU_LEFT $MENU_TOP $MENU_RIGHT $MENU_BOTTOM"
TOOLS_MENU=$(new_menu "$TRAY_MENU")
read -r SUB_LEFT SUB_TOP SUB_RIGHT SUB_BOTTOM <<<"$TOOLS_MENU"
echo "Tools: $SUB_LEFT,$SUB_TOP to $SUB_RIGHT,$SUB_BOTTOM"
[ $((SUB_BOTTOM - SUB_TOP)) -lt $((3 * ROW_HEIGHT + 10)) ] ||
  e2e_fail "the sub-menu of Tools is $((SUB_BOTTOM - SUB_TOP)) high, not two rows"
# Onto "Sub", its first row.
xdotool mousemove $((SUB_LEFT + 30)) "$(row_centre "$SUB_TOP" 0)"
e2e_wait 15 "the sub-menu of Sub" tray_menu_count_is 3
read -r DEEP_LEFT DEEP_TOP _ _ <<<"$(new_menu "$TRAY_MENU" "$TOOLS_MENU")"
echo "Sub: at $DEEP_LEFT,$DEEP_TOP"
screenshot "$E2E_WORK/cascade.png"
xdotool mousemove $((DEEP_LEFT + 30)) "$(row_centre "$DEEP_TOP" 0)"
click_at $((DEEP_LEFT + 30)) "$(row_centre "$DEEP_TOP" 0)"
e2e_wait 15 "the menus to close after the click" tray_menu_gone
e2e_wait 30 "the recorder started from the sub-folder" recorder_lines_at_least 1
dir=$(e2e_recorder_lines | sed -n 1p | cut -f 2)
[ "${dir%\\}" = "$DESKTOP_W\\Tools\\Sub" ] || e2e_fail "the entry started in '$dir'"

# --- A click on the folder's own item opens it in Explorer -------------------------

explorer_of_tools() { e2e_window_exists ExplorerWClass Tools; }
explorer_of_tools && e2e_fail "an Explorer window of Tools shows before it was asked for"
tray_open_menu
xdotool mousemove $((MENU_LEFT + 60)) "$(row_centre "$MENU_TOP" 0)"
e2e_wait 15 "the sub-menu of Tools" tray_menu_count_is 2
click_at $((MENU_LEFT + 60)) "$(row_centre "$MENU_TOP" 0)"
e2e_wait 15 "the menus to close after the folder's click" tray_menu_gone
e2e_wait 30 "an Explorer window of Tools" explorer_of_tools

# --- With the keys: Right opens the folder's sub-menu, Enter opens the folder ------

# The window the click opened is closed first: Wine shows a folder already
# open in an Explorer window in that window.
e2e_wininfo close ExplorerWClass Tools >/dev/null
no_explorer_of_tools() { ! explorer_of_tools; }
e2e_wait 15 "the Explorer window of Tools to close" no_explorer_of_tools
tray_open_menu
# The pointer rests on "Top.txt"; Up highlights "Tools" without opening it.
xdotool mousemove $((MENU_LEFT + 60)) "$(row_centre "$MENU_TOP" 1)"
tray_type_to_menu Up
tray_type_to_menu Right
e2e_wait 15 "the sub-menu of Tools opened by Right" tray_menu_count_is 2
tray_type_to_menu Left
e2e_wait 15 "the sub-menu of Tools closed by Left" tray_menu_count_is 1
tray_type_to_menu Return
e2e_wait 15 "the menus to close after Enter on Tools" tray_menu_gone
e2e_wait 30 "an Explorer window of Tools after Enter" explorer_of_tools

# --- A right click on an entry shows the shell's menu; its Delete deletes ---------

top_gone() { [ ! -e "$DESKTOP/Top.txt" ]; }
dialog_shown() { e2e_wininfo find '#32770' '*' | awk -F'\t' '$4 == 1' | grep -q .; }
deleted_or_asked() { top_gone || dialog_shown; }
tray_open_menu
TRAY_MENU="$MENU_LEFT $MENU_TOP $MENU_RIGHT $MENU_BOTTOM"
right_click_at $((MENU_LEFT + 60)) "$(row_centre "$MENU_TOP" 1)"
e2e_wait 15 "the shell's menu beside the tray menu" tray_menu_count_is 2
read -r SHELL_LEFT SHELL_TOP SHELL_RIGHT SHELL_BOTTOM <<<"$(new_menu "$TRAY_MENU")"
echo "shell menu: $SHELL_LEFT,$SHELL_TOP to $SHELL_RIGHT,$SHELL_BOTTOM"
screenshot "$E2E_WORK/context-menu.png"
# Wine's menu for a file: Select, Open, -, Cut, Copy, -, Create Link, Delete,
# Rename, -, Properties; "Delete" 113 pixels below its top.
click_at $((SHELL_LEFT + 30)) $((SHELL_TOP + 113))
# The shell asks first (Wine's "Confirm file deletion").
e2e_wait 15 "Top.txt deleted, or a question about it" deleted_or_asked
if ! top_gone; then
  screenshot "$E2E_WORK/delete-question.png"
  tray_menu_gone || e2e_fail "the Desktop menu is still open under the shell's question"
  # Answered with the mouse, as most do: the Desktop menu has closed before
  # the question shows, and does not stay open after it.
  read -r left top right bottom < <(
    e2e_wininfo children '#32770' '*' |
      awk -F'\t' '$2 == "Button" && ($3 == "&Yes" || $3 == "Yes") && $4 == 1 { print $5; exit }' |
      tr ',' ' '
  )
  [ -n "${bottom:-}" ] || e2e_fail "the question has no visible Yes button"
  click_at $(((left + right) / 2)) $(((top + bottom) / 2))
  e2e_wait 15 "Top.txt deleted" top_gone
fi
e2e_wait 15 "the menus to close after the shell's command" tray_menu_gone
# The next menu lacks it: "Tools", then the separator.
tray_open_menu
[ $((MENU_BOTTOM - MENU_TOP)) -lt $((4 * ROW_HEIGHT + 20)) ] ||
  e2e_fail "the menu is $((MENU_BOTTOM - MENU_TOP)) high: Top.txt still listed?"
close_menus
e2e_pass
