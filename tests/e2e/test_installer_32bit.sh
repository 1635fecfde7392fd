#!/usr/bin/env bash
# The installer on 32-bit Windows (a 32-bit prefix) puts the 32-bit program in
# place: a silent installation installs this build with its Start-menu
# shortcut, "Apps and features" entry and Run value, and starts it; the silent
# uninstaller ends it and leaves nothing but the settings.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/install_lib.sh"
e2e_init "$@"
e2e_need_packages
e2e_setup win32
install_init
install_store_settings

install_silently
install_check "$INSTALL_DEFAULT_DIR_W" "$E2E_TRELVIX"
install_check_run_value "$INSTALL_DEFAULT_DIR_W"
install_wait_program "$INSTALL_DEFAULT_DIR_W"

"$WINE64" "$INSTALL_DEFAULT_DIR_W\\uninstall.exe" /S </dev/null >>"$INSTALL_SETUP_LOG" 2>&1 ||
  e2e_fail "the silent uninstaller failed"
e2e_wait 120 "the uninstallation" install_left_nothing "$INSTALL_DEFAULT_DIR_W"
e2e_wait 60 "the uninstaller's end" install_uninstaller_gone
install_settings_kept || e2e_fail "the silent uninstaller changed the settings"
e2e_pass
