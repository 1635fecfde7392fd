#!/usr/bin/env bash
# Trelvix started while the notification area does not take icons yet (as at
# sign-in, before the shell is ready): no icon at first, then the add is made
# again on its own and the icon comes, with its menu working.
#
# Wine makes a desktop's notification area together with the desktop, when
# the desktop's first program starts, so no program can run before it exists.
# A stand-in that is found first and refuses every icon for a while
# (refusing_tray.exe) plays the shell that is not ready.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
e2e_init "$@"
e2e_setup
REFUSE_SECONDS=10

start_in_wine_desktop "$E2E_DESKTOP" "$E2E_WORK/refusing_tray.log" \
  "$E2E_HELPERS/refusing_tray.exe" "$REFUSE_SECONDS"
refusing_tray_up() { [ "$(e2e_wininfo find Shell_TrayWnd '*' | wc -l)" -ge 2 ]; }
e2e_wait 30 "the refusing notification area" refusing_tray_up
started=$SECONDS

e2e_start_trelvix
e2e_wait_main_window
if [ $((SECONDS - started)) -lt "$REFUSE_SECONDS" ]; then
  tray_icon_shown "$E2E_WORK/refused.png" && e2e_fail "an icon shows while the notification area refuses it"
fi
refusing_tray_gone() { [ "$(e2e_wininfo find Shell_TrayWnd '*' | wc -l)" -le 1 ]; }
e2e_wait $((REFUSE_SECONDS + 30)) "the refusing notification area to close" refusing_tray_gone
# The retries come 2, 4, 8, 16 and 30 seconds apart.
e2e_find_tray_icon 40
echo "icon shown $((SECONDS - started))s after the refusing notification area started"
tray_open_menu
click_at 300 5
e2e_wait 15 "the menu to close" tray_menu_gone
e2e_stop_trelvix || e2e_fail "trelvix.exe did not end when asked"
e2e_pass
