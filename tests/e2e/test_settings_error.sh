#!/usr/bin/env bash
# A stored setting of the wrong type is reported under the title "Trelvix"
# while the main form is created, and start-up goes on.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_setup
reg_import <<'REG' || e2e_fail "cannot store the settings"
[HKEY_CURRENT_USER\Software\Quorvane\Trelvix]
"AppName"="notepad.exe"
"AppShow"="0"
"AppLaunch"=dword:00000001
REG
e2e_report_gone() { ! e2e_window_exists "#32770" Trelvix; }
e2e_start_trelvix
e2e_wait 30 "the error report" e2e_window_exists '#32770' Trelvix
e2e_window_visible '#32770' Trelvix || e2e_fail "the error report is not visible"
text=$(e2e_wininfo children '#32770' Trelvix | cut -f 3)
grep -qxF "Invalid data type for 'AppLaunch'" <<<"$text" || e2e_fail "the report says: $text"
e2e_screenshot settings-error >/dev/null

# Dismissing the report lets start-up go on to the hidden main form.
e2e_wininfo post '#32770' Trelvix 0x0111 1 >/dev/null || e2e_fail "cannot dismiss the report" # WM_COMMAND IDOK
e2e_wait 30 "the report to close" e2e_report_gone
e2e_wait_main_window
e2e_window_visible TForm1 Trelvix && e2e_fail "the main window is visible"
e2e_stop_trelvix || e2e_fail "trelvix.exe did not end when asked"
e2e_pass
