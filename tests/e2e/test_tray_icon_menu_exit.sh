#!/usr/bin/env bash
# The tray icon sits at the right end of the taskbar while trelvix.exe runs; a
# right click on it opens the menu at the cursor; the menu's "Exit" ends the
# program, and the icon is gone.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
e2e_init "$@"
e2e_setup

# Wine's taskbar (Shell_TrayWnd) shows only while it holds a notification-area
# icon. Notepad keeps the desktop, and so its taskbar window, after trelvix.exe ends.
"$WINE64" notepad </dev/null >"$E2E_WORK/notepad.log" 2>&1 &
track_pid $!
e2e_wait 30 "notepad's window" e2e_window_exists Notepad '*'
before=$(e2e_screenshot before-start)
[ -z "$(tray_icons "$before")" ] || e2e_fail "the notification area shows an icon before the start"
tray_taskbar_hidden || e2e_fail "the taskbar shows before the start"

e2e_start_trelvix
e2e_wait_main_window
e2e_find_tray_icon
e2e_screenshot icon-shown >/dev/null
echo "icon at $TRAY_X,$TRAY_Y"
[ "$TRAY_X" -ge $((SCREEN_WIDTH - 40)) ] || e2e_fail "the icon is not at the right end of the taskbar (x $TRAY_X)"
[ "$TRAY_Y" -ge $((SCREEN_HEIGHT - TASKBAR_HEIGHT)) ] || e2e_fail "the icon is not in the taskbar (y $TRAY_Y)"

right_click_at "$TRAY_X" "$TRAY_Y"
e2e_wait 15 "the popup menu" tray_menu_shown
read -r left top right bottom < <(tray_menu_rect)
e2e_screenshot menu-open >/dev/null
echo "menu at $left,$top-$right,$bottom"
# The menu opens at the cursor towards the middle of the work area: from a
# tray in the lower right corner it hangs up and to the left, its lower right
# corner at the cursor pulled into the work area. Wine's work area ends above
# the taskbar once the taskbar has announced itself, else at the screen's edge.
close_to() { [ $(($1 - $2)) -le 2 ] && [ $(($2 - $1)) -le 2 ]; }
close_to "$right" $((TRAY_X + 1)) || e2e_fail "the menu's right edge $right is not at the cursor's x $TRAY_X"
close_to "$bottom" $((TRAY_Y + 1)) || close_to "$bottom" $((SCREEN_HEIGHT - TASKBAR_HEIGHT)) ||
  e2e_fail "the menu's bottom edge $bottom is not at the cursor's y $TRAY_Y nor above the taskbar"
[ "$left" -ge 0 ] && [ "$top" -ge 0 ] || e2e_fail "the menu runs off the screen"

# "Exit" is the menu's last item; its left part, away from the icon's tip
# that may show at the right.
click_at $((left + 12)) $((bottom - 8))
e2e_wait 30 "trelvix.exe to end" e2e_trelvix_ended
e2e_wait 15 "the taskbar to lose its last icon" tray_taskbar_hidden
tray_icon_gone "$E2E_WORK/icon-gone.png" || e2e_fail "the icon is still on the screen"
e2e_window_exists Notepad '*' || e2e_fail "the desktop went away with the program"
e2e_pass
