#!/usr/bin/env bash
# A variable added to the user's environment in the registry while Trelvix
# runs reaches the programs it starts once the system announces the change
# (the settings-change broadcast named "Environment"), and not before.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
e2e_init "$@"
e2e_setup

DESKTOP="$E2E_WORK/Environment Desktop"
mkdir -p "$DESKTOP"
cp "$E2E_RECORDER" "$DESKTOP/Alpha.exe"
tray_name_desktop "$(winepath_w "$DESKTOP")"
export TRELVIX_E2E_PROBE=inherited

e2e_start_trelvix
e2e_wait_main_window
e2e_find_tray_icon

# launch_alpha N: chooses the first entry from the menu, then waits for the Nth
# recorder line and prints its probe field.
launch_alpha() {
  tray_open_menu
  # The menu hangs up from the icon: its first entry is at its top.
  click_at $((MENU_LEFT + 60)) $((MENU_TOP + 12))
  e2e_wait 15 "the menu to close" tray_menu_gone
  e2e_wait 30 "recorder start $1" eval '[ "$(e2e_recorder_lines | grep -c .)" -ge '"$1"' ]'
  e2e_recorder_lines | sed -n "${1}p" | cut -f 6
}

probe=$(launch_alpha 1)
[ "$probe" = inherited ] || e2e_fail "before any change the program got '$probe'"

reg_import <<'EOF_REG' || e2e_fail "cannot store the variable"
[HKEY_CURRENT_USER\Environment]
"TRELVIX_E2E_PROBE"="from the registry"
EOF_REG
probe=$(launch_alpha 2)
[ "$probe" = inherited ] || e2e_fail "without the broadcast the program got '$probe'"

e2e_wininfo settingchange Environment || e2e_fail "the broadcast failed"
probe=$(launch_alpha 3)
[ "$probe" = "from the registry" ] || e2e_fail "after the broadcast the program got '$probe'"
e2e_stop_trelvix || e2e_fail "trelvix.exe did not end"
e2e_pass
