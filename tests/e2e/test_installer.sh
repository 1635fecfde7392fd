#!/usr/bin/env bash
# The installer on 64-bit Windows, from a silent installation to an uninstall
# through the uninstaller's pages:
# - a silent installation puts the 64-bit program, the Start-menu shortcut,
#   the "Apps and features" entry and the Run value in place and starts it;
# - at the next sign-in Windows starts it from the Run value: its tray icon shows;
# - an update over the running copy ends it and replaces the program, and keeps
#   the user's choice not to start at sign-in;
# - the silent uninstaller leaves nothing but the settings;
# - a second installation through the pages, in a folder with a blank, without
#   "Start Trelvix now"; at sign-in it starts from there;
# - its uninstaller, told to remove the settings, leaves nothing at all.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/install_lib.sh"
e2e_init "$@"
e2e_need_packages
e2e_setup
install_init
install_store_settings

# --- Silent installation -----------------------------------------------------------
install_silently
install_check "$INSTALL_DEFAULT_DIR_W" "$E2E_TRELVIX"
install_check_run_value "$INSTALL_DEFAULT_DIR_W"
install_wait_program "$INSTALL_DEFAULT_DIR_W" # "Start Trelvix now" is the default
e2e_stop_trelvix || e2e_fail "the installed program did not end when asked"

# --- Sign-in -------------------------------------------------------------------------
# A mark on the installed program, so that its replacement by the update shows.
installed_exe=$(e2e_unix_path "$INSTALL_DEFAULT_DIR_W\\trelvix.exe")
printf 'older copy' >>"$installed_exe"
install_sign_in
install_wait_program "$INSTALL_DEFAULT_DIR_W"
e2e_find_tray_icon 60
e2e_screenshot started-at-sign-in >/dev/null

# --- Update over the running copy ----------------------------------------------------
running=$TRELVIX_PID
"$WINE64" reg delete "$INSTALL_RUN_KEY" /v Trelvix /f </dev/null >/dev/null 2>&1 ||
  e2e_fail "cannot remove the Run value"
install_silently
pid_gone "$running" || e2e_fail "the running copy was not ended"
install_check "$INSTALL_DEFAULT_DIR_W" "$E2E_TRELVIX"
install_check_run_value ""
install_wait_program "$INSTALL_DEFAULT_DIR_W"

# --- Silent uninstall: the settings stay ---------------------------------------------
"$WINE64" "$INSTALL_DEFAULT_DIR_W\\uninstall.exe" /S </dev/null >>"$INSTALL_SETUP_LOG" 2>&1 ||
  e2e_fail "the silent uninstaller failed"
e2e_wait 60 "the uninstallation" install_left_nothing "$INSTALL_DEFAULT_DIR_W"
e2e_wait 60 "the uninstaller's end" install_uninstaller_gone
install_settings_kept || e2e_fail "the silent uninstaller changed the settings"

# --- A second installation through the installer's pages -----------------------------
second_w="$INSTALL_HOME_W\\Trelvix second"
# The wizard's caption changes with its pages: find its controls in any dialog.
setup='*'
start_in_wine_desktop "$E2E_DESKTOP" "$E2E_WORK/setup-pages.log" "$(winepath_w "$E2E_SETUP_EXE")"
e2e_click_control '#32770' "$setup" '&Next >'
# The folder page: the field holds the default folder; type another one.
e2e_click_control '#32770' "$setup" "$INSTALL_DEFAULT_DIR_W"
xdotool key End key --repeat "${#INSTALL_DEFAULT_DIR_W}" BackSpace type "$second_w"
e2e_wait 30 "the typed folder" e2e_control_shown '#32770' "$setup" "$second_w"
e2e_click_control '#32770' "$setup" '&Next >'
e2e_click_control '#32770' "$setup" 'Start Trelvix now'
e2e_screenshot options-page >/dev/null
e2e_click_control '#32770' "$setup" '&Install'
e2e_click_control '#32770' "$setup" '&Finish'
e2e_wait 60 "the installer's end" install_setup_gone
install_check "$second_w" "$E2E_TRELVIX"
install_check_run_value "$second_w"
install_no_program_running || e2e_fail "the program was started without 'Start Trelvix now'"

install_sign_in
install_wait_program "$second_w"
e2e_find_tray_icon 60

# --- Uninstall through the pages, removing the settings ------------------------------
uninstall='*'
start_in_wine_desktop "$E2E_DESKTOP" "$E2E_WORK/uninstall-pages.log" "$second_w\\uninstall.exe"
e2e_click_control '#32770' "$uninstall" '&Uninstall'
e2e_click_control '#32770' "$uninstall" '&Yes'
e2e_click_control '#32770' "$uninstall" '&Finish'
e2e_wait 60 "the uninstallation" install_left_nothing "$second_w"
e2e_wait 60 "the uninstaller's end" install_uninstaller_gone
reg_key_exists "$INSTALL_SETTINGS_KEY" && e2e_fail "the settings were not removed"
reg_key_exists "$INSTALL_SETTINGS_PARENT_KEY" && e2e_fail "the empty Quorvane key was left"
e2e_pass
