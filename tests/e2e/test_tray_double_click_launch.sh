#!/usr/bin/env bash
# Settings "2" (launch on a double click) and "2" (minimized): a single click on
# the tray icon starts nothing; a double click starts the program once, minimized.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
e2e_init "$@"
e2e_setup
tray_settings 2 2
e2e_start_trelvix
e2e_wait_main_window
e2e_find_tray_icon

# The two places are further apart than a double click may stray, so the
# single click and the double click cannot merge into one double click.
click_at $((TRAY_X - 4)) "$TRAY_Y"
double_click_at $((TRAY_X + 4)) "$TRAY_Y"
e2e_wait 30 "the recorder to be launched" e2e_recorder_started
# Every notification of both clicks is handled before the close request.
tray_end_and_count_launches
[ "$LAUNCH_COUNT" = 1 ] || e2e_fail "expected one launch (the double click's), got $LAUNCH_COUNT: $LAUNCHES"
tray_check_launch "$LAUNCHES" 2
e2e_pass
