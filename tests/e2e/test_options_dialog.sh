#!/usr/bin/env bash
# "Options" from the tray menu opens the dialog in the middle of the screen's
# work area (above the taskbar once the taskbar has announced itself),
# showing the stored settings. The dialog is modeless: the tray icon launches
# while it is open, and "Options" again only brings it to the front (what the
# user chose stays). Maximized and Double Click chosen with the mouse and
# Enter store them and hide the dialog; from then on a double click on the
# tray icon starts the application maximized.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
source "$(dirname "$0")/options_lib.sh"
e2e_init "$@"
e2e_setup
tray_settings 1 0
e2e_start_trelvix
e2e_wait_main_window
e2e_find_tray_icon

options_open
read -r left top right bottom < <(options_rect)
centre_x=$(((left + right) / 2 - SCREEN_WIDTH / 2))
centre_y=$(((top + bottom) / 2 - SCREEN_HEIGHT / 2))
work_centre_y=$(((top + bottom) / 2 - (SCREEN_HEIGHT - TASKBAR_HEIGHT) / 2))
[ "${centre_x#-}" -le 1 ] && { [ "${centre_y#-}" -le 1 ] || [ "${work_centre_y#-}" -le 1 ]; } ||
  e2e_fail "the dialog is not in the middle of the screen: $left,$top-$right,$bottom"
options_page_visible General || e2e_fail "the dialog does not open on the General page"
[ "$(options_edit_text)" = "$(winepath_w "$E2E_RECORDER")" ] ||
  e2e_fail "the edit box shows '$(options_edit_text)', not the stored application"
e2e_screenshot options-general >/dev/null

e2e_click_tray
e2e_wait 30 "a launch by a click while the dialog is open" e2e_recorder_started
options_click Button Maximized
options_open
options_click Button 'Double Click'
xdotool key Return
e2e_wait 15 "the dialog to hide after Enter" options_hidden
[ "$(settings_value AppShow)" = 1 ] || e2e_fail "AppShow is '$(settings_value AppShow)', not 1"
[ "$(settings_value AppLaunch)" = 2 ] || e2e_fail "AppLaunch is '$(settings_value AppLaunch)', not 2"
[ "$(settings_value AppName)" = "$(winepath_w "$E2E_RECORDER")" ] || e2e_fail "AppName changed to '$(settings_value AppName)'"

# The new trigger and window state apply at once.
e2e_double_click_tray
launched_twice() { [ "$(e2e_recorder_lines | grep -c .)" -ge 2 ]; }
e2e_wait 30 "the recorder to be launched by the double click" launched_twice
tray_end_and_count_launches
[ "$LAUNCH_COUNT" = 2 ] || e2e_fail "expected two launches, got $LAUNCH_COUNT: $LAUNCHES"
tray_check_launch "$(sed -n 1p <<<"$LAUNCHES")" 5 # SW_SHOW, the stored state
tray_check_launch "$(sed -n 2p <<<"$LAUNCHES")" 3 # SW_SHOWMAXIMIZED, the chosen one
e2e_pass
