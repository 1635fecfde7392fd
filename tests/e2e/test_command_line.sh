#!/usr/bin/env bash
# Commands to the running copy: "trelvix.exe /menu" opens that copy's menu at
# the pointer and the new start exits with 0; an unknown switch shows a message
# box that lists the switches and exits with 1, leaving the running copy as it
# was; "/exit" ends the running copy, and with no copy running does nothing
# and exits with 0.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
e2e_init "$@"
e2e_setup
e2e_start_trelvix
e2e_wait_main_window


# --- /menu: the running copy's menu at the pointer -------------------------------
xdotool mousemove 200 150
e2e_start_copy menu /menu
e2e_wait 20 "the /menu start to end" e2e_copy_ended menu
[ "$(e2e_copy_exit_code menu)" = 0 ] || e2e_fail "/menu exited with $(e2e_copy_exit_code menu)"
e2e_wait 15 "the running copy's menu" tray_menu_shown
read -r left top right bottom < <(tray_menu_rect)
echo "menu at $left,$top-$right,$bottom"
e2e_screenshot menu-open >/dev/null
[ "$left" -ge 198 ] && [ "$left" -le 202 ] && [ "$top" -ge 148 ] && [ "$top" -le 152 ] ||
  e2e_fail "the menu is not at the pointer (200,150): $left,$top"
[ "$(e2e_wininfo find TForm1 Trelvix | wc -l)" = 1 ] || e2e_fail "another main window is left"
click_at 900 60 # beside the menu: it closes
e2e_wait 15 "the menu to close" tray_menu_gone

# --- An unknown switch: a report, exit code 1, the running copy untouched -----------
e2e_start_copy unknown /start now
message_box_shown() { [ "$(e2e_window_field '#32770' Trelvix 4)" = 1 ]; }
e2e_wait 20 "the message box" message_box_shown
text=$(e2e_wininfo text '#32770' Trelvix Static | tr -d '\r')
echo "$text"
for word in '"/start now"' /menu /options /exit; do
  grep -qF -- "$word" <<<"$text" || e2e_fail "the message box does not name $word"
done
xdotool key Return
e2e_wait 20 "the unknown start to end" e2e_copy_ended unknown
[ "$(e2e_copy_exit_code unknown)" = 1 ] || e2e_fail "the unknown switch exited with $(e2e_copy_exit_code unknown)"
e2e_trelvix_running || e2e_fail "the running copy ended"
tray_menu_gone || e2e_fail "the running copy opened its menu"

# --- /exit: the running copy ends; with none running, nothing happens ----------------
e2e_start_copy exit /exit
e2e_wait 20 "the /exit start to end" e2e_copy_ended exit
[ "$(e2e_copy_exit_code exit)" = 0 ] || e2e_fail "/exit exited with $(e2e_copy_exit_code exit)"
e2e_wait 20 "the running copy to end" e2e_trelvix_ended
e2e_start_copy again /EXIT
e2e_wait 20 "the second /exit to end" e2e_copy_ended again
[ "$(e2e_copy_exit_code again)" = 0 ] || e2e_fail "/exit with no copy running exited with $(e2e_copy_exit_code again)"
e2e_window_exists TForm1 Trelvix && e2e_fail "/exit with no copy running started one"
e2e_pass
