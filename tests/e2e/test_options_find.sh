#!/usr/bin/env bash
# Find runs the platform's file dialog: a path typed there and Enter fill the
# dialog's edit box, and the chosen program is the one a tray click starts at
# once, although Cancel leaves the stored settings as they were.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
source "$(dirname "$0")/options_lib.sh"
e2e_init "$@"
e2e_setup
reg_import <<'REG' || e2e_fail "cannot store the settings"
[HKEY_CURRENT_USER\Software\Quorvane\Trelvix]
"AppName"="C:\\no such program.exe"
"AppShow"="0"
"AppLaunch"="1"
REG
e2e_start_trelvix
e2e_wait_main_window
e2e_find_tray_icon
options_open

file_dialog_shown() { e2e_window_visible '#32770' Open; }
file_dialog_gone() { ! file_dialog_shown; }
options_click Button Find
e2e_wait 30 "the file dialog" file_dialog_shown
e2e_screenshot file-dialog >/dev/null
recorder=$(winepath_w "$E2E_RECORDER")
xdotool type --delay 20 "$recorder"
xdotool key Return
e2e_wait 30 "the file dialog to close" file_dialog_gone
edit_shows_recorder() { [ "$(options_edit_text)" = "$recorder" ]; }
e2e_wait 10 "the chosen file in the edit box" edit_shows_recorder

xdotool key Escape
e2e_wait 15 "the dialog to hide after Escape" options_hidden
[ "$(settings_value AppName)" = 'C:\no such program.exe' ] ||
  e2e_fail "the stored AppName changed to '$(settings_value AppName)'"
e2e_click_tray
e2e_wait 30 "the chosen program to be launched" e2e_recorder_started
tray_end_and_count_launches
tray_check_launch "$LAUNCHES" 5 # SW_SHOW
e2e_pass
