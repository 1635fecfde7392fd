#!/usr/bin/env bash
# While trelvix.exe runs, further copies started one after another (20), and
# then several at the same moment (5), all end by themselves: the first copy
# stays, with the same main window and its icon in the notification area.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_setup
# The 32-bit build runs under emulation here, where each start takes several
# seconds: it starts fewer in a row unless told otherwise.
default_in_a_row=20
[ "${TRELVIX_TARGET:-}" = i686 ] && default_in_a_row=6
IN_A_ROW=${E2E_STARTS_IN_A_ROW:-$default_in_a_row}
AT_ONCE=${E2E_STARTS_AT_ONCE:-5}

e2e_start_trelvix
e2e_wait_main_window
first_window=$(e2e_window_field TForm1 Trelvix 1)
e2e_find_tray_icon
icon_at="$TRAY_X $TRAY_Y"

copy_ended() { [ -s "$E2E_WORK/copy$1.rc" ]; }
start_copy() {
  ("$WINE64" "$E2E_TRELVIX" </dev/null >"$E2E_WORK/copy$1.log" 2>&1; echo $? >"$E2E_WORK/copy$1.rc") &
  track_pid $!
}

started=$SECONDS
for i in $(seq 1 "$IN_A_ROW"); do
  start_copy "$i"
  e2e_wait 30 "copy $i to end" copy_ended "$i"
done
echo "$IN_A_ROW copies in a row ended within $((SECONDS - started))s"

started=$SECONDS
for i in $(seq $((IN_A_ROW + 1)) $((IN_A_ROW + AT_ONCE))); do start_copy "$i"; done
all_ended() {
  local i
  for i in $(seq $((IN_A_ROW + 1)) $((IN_A_ROW + AT_ONCE))); do copy_ended "$i" || return 1; done
}
e2e_wait 60 "the $AT_ONCE copies started at once to end" all_ended
echo "$AT_ONCE copies at once ended within $((SECONDS - started))s"

for rc in "$E2E_WORK"/copy*.rc; do
  [ "$(cat "$rc")" = 0 ] || e2e_fail "$(basename "$rc" .rc) exited with $(cat "$rc")"
done
e2e_trelvix_running || e2e_fail "the first copy ended"
survivors=$(wine_pids_of "$(basename "$E2E_TRELVIX")")
[ "$(printf '%s\n' "$survivors" | grep -c .)" = 1 ] || e2e_fail "trelvix.exe processes: $survivors"
windows=$(e2e_wininfo find TForm1 Trelvix)
[ "$(printf '%s\n' "$windows" | wc -l)" = 1 ] || e2e_fail "main windows now: $windows"
[ "$(printf '%s\n' "$windows" | cut -f 1)" = "$first_window" ] || e2e_fail "the main window changed"
e2e_find_tray_icon
[ "$TRAY_X $TRAY_Y" = "$icon_at" ] || e2e_fail "the icon moved from $icon_at to $TRAY_X $TRAY_Y"
icons=$(tray_icons "$E2E_WORK/tray-search.png" | grep -c .)
[ "$icons" = 1 ] || e2e_fail "$icons icons in the notification area"

e2e_stop_trelvix || e2e_fail "the first copy did not end when asked"
e2e_pass
