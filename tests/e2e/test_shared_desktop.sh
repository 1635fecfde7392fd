#!/usr/bin/env bash
# The tray menu lists the Desktop as Explorer shows it: a shortcut that an
# installer put on the shared (Public) Desktop of the machine shows among the
# user's own Desktop entries, in name order, and a click on it starts its
# target (with the shortcut's own parameters and working directory).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
e2e_init "$@"
e2e_setup

SHORTCUT_EXE=$E2E_HELPERS/shortcut.exe
[ -f "$SHORTCUT_EXE" ] || e2e_fail "missing shortcut.exe"
SHARED_DESKTOP=$WINEPREFIX/drive_c/users/Public/Desktop
[ -d "$SHARED_DESKTOP" ] || e2e_fail "the prefix has no shared Desktop at $SHARED_DESKTOP"
user_desktops=()
for folder in "$WINEPREFIX"/drive_c/users/*/Desktop; do
  [ "$folder" = "$SHARED_DESKTOP" ] || user_desktops+=("$folder")
done
[ "${#user_desktops[@]}" = 1 ] || e2e_fail "no single user Desktop in the prefix: ${user_desktops[*]}"

# The user's own entry sorts after the shared shortcut, which comes first.
printf 'mine\n' >"${user_desktops[0]}/Zed's notes.txt"
"$WINE64" "$SHORTCUT_EXE" 'C:\users\Public\Desktop\Apps for everyone.lnk' "$(winepath_w "$E2E_RECORDER")" \
  from-the-shared-desktop 'C:\users\Public' </dev/null >/dev/null 2>&1 || e2e_fail "cannot make the shortcut"
[ -f "$SHARED_DESKTOP/Apps for everyone.lnk" ] || e2e_fail "the shortcut was not saved"

e2e_start_trelvix
e2e_wait_main_window
e2e_find_tray_icon
right_click_at "$TRAY_X" "$TRAY_Y"
e2e_wait 15 "the tray menu" tray_menu_shown
read -r left top right bottom < <(tray_menu_rect)
e2e_screenshot menu-open >/dev/null
echo "menu at $left,$top-$right,$bottom"
# The first item, in the middle of its row's width.
click_at $(((left + right) / 2)) $((top + 10))
e2e_wait 15 "the menu to close" tray_menu_gone
e2e_wait 30 "the shortcut's target" e2e_recorder_started
line=$(e2e_recorder_lines | head -n 1)
echo "recorder: $line"
[ "$(cut -f 1 <<<"$line")" = from-the-shared-desktop ] ||
  e2e_fail "the first entry did not start the shared shortcut's target: $line"
[ "$(cut -f 2 <<<"$line")" = 'C:\users\Public' ] ||
  e2e_fail "the target did not run in the shortcut's working directory: $line"
e2e_stop_trelvix || e2e_fail "trelvix.exe did not end"
e2e_pass
