#!/usr/bin/env bash
# Settings "1" (launch on a single click) and "0" (shown normally): a real left
# click on the tray icon starts the configured program once, with SW_SHOW.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
e2e_init "$@"
e2e_setup
tray_settings 1 0
e2e_start_trelvix
e2e_wait_main_window

e2e_click_tray
echo "clicked the icon at $TRAY_X,$TRAY_Y"
e2e_wait 30 "the recorder to be launched" e2e_recorder_started
tray_end_and_count_launches
[ "$LAUNCH_COUNT" = 1 ] || e2e_fail "expected one launch, got $LAUNCH_COUNT: $LAUNCHES"
tray_check_launch "$LAUNCHES" 5
e2e_pass
