#!/usr/bin/env bash
# The Folders page from the keyboard alone: Ctrl+Tab turns to it, Alt+A opens
# the system's folder picker (the file dialog in folder mode), a path typed
# into its name field and Enter list that folder, Alt+S clears "Show the
# Desktop's entries", and Enter (Ok) stores both: the folder as Folders\1,
# ShowDesktop as "0". The tray menu shows the folder at once, without the
# Desktop's entries, and its entry starts from it. Options again shows the
# stored list.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
source "$(dirname "$0")/options_lib.sh"
e2e_init "$@"
e2e_setup
mkdir -p "$WINEPREFIX/drive_c/Listed Tools"
cp "$E2E_RECORDER" "$WINEPREFIX/drive_c/Listed Tools/Recorder.exe"
e2e_start_trelvix
e2e_wait_main_window
e2e_find_tray_icon
options_open

xdotool key ctrl+Tab
e2e_wait 10 "the Folders page" options_page_visible Folders
list_shown() { [ -n "$(options_child SysListView32 '')" ]; }
list_shown || e2e_fail "the Folders page shows no list"
e2e_screenshot options-folders-empty >/dev/null

PICKER_CAPTION='Choose a folder to list in the tray menu'
picker_shown() { e2e_window_visible '#32770' "$PICKER_CAPTION"; }
picker_gone() { ! picker_shown; }
xdotool key alt+a
e2e_wait 30 "the folder picker" picker_shown
e2e_screenshot folder-picker >/dev/null
xdotool type --delay 20 'C:\Listed Tools'
picker_field() { e2e_wininfo text '#32770' "$PICKER_CAPTION" Edit | tr -d '\r' | head -n 1; }
field_typed() { [ "$(picker_field)" = 'C:\Listed Tools' ]; }
e2e_wait 10 "the path in the picker's name field" field_typed
xdotool key Return
e2e_wait 30 "the folder picker to close" picker_gone
listed_in_registry() { [ "$(e2e_reg_value "$SETTINGS_KEY\\Folders" 1)" = 'C:\Listed Tools' ]; }
listed_in_registry && e2e_fail "the folder was stored before Ok"
e2e_screenshot options-folders-added >/dev/null

xdotool key alt+s
xdotool key Return
e2e_wait 15 "the dialog to hide after Enter" options_hidden
listed_in_registry ||
  e2e_fail "Folders\\1 is '$(e2e_reg_value "$SETTINGS_KEY\\Folders" 1)', not 'C:\\Listed Tools'"
[ "$(settings_value ShowDesktop)" = 0 ] ||
  e2e_fail "ShowDesktop is '$(settings_value ShowDesktop)', not 0"
e2e_reg_value "$SETTINGS_KEY\\Folders" 2 >/dev/null && e2e_fail "more than one folder was stored"

# The next right click lists the folder first (no Desktop entries); pointing
# at it opens its sub-menu, whose entry starts from the folder. Rows of the
# styled menus are 20 pixels high, the first 3 pixels below the top.
tray_open_menu
menu_windows() { e2e_wininfo find '#32768' '*' | awk -F'\t' '$4 == 1 { print $5 }' | tr ',' ' '; }
submenu_shown() { [ "$(menu_windows | grep -c .)" = 2 ]; }
xdotool mousemove $((MENU_LEFT + 60)) $((MENU_TOP + 13))
e2e_wait 15 "the listed folder's sub-menu" submenu_shown
read -r SUB_LEFT SUB_TOP _ < <(menu_windows | grep -vxF "$MENU_LEFT $MENU_TOP $MENU_RIGHT $MENU_BOTTOM" | head -n 1)
e2e_screenshot options-folders-tray-menu >/dev/null
tray_choose_recorder_at $((SUB_LEFT + 30)) $((SUB_TOP + 13)) 'C:\Listed Tools'

# The next showing lists what is stored, on the page shown last.
options_open
e2e_wait 10 "the Folders page again" options_page_visible Folders
e2e_screenshot options-folders-stored >/dev/null
e2e_pass
