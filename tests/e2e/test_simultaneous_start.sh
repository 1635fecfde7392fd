#!/usr/bin/env bash
# Of several copies of trelvix.exe started at the same moment, exactly one stays
# running; the others end by themselves and show nothing.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_setup
COPIES=${E2E_COPIES:-8}

# The desktop exists before the copies start, so that they race each other
# and not the desktop's creation.
start_in_wine_desktop "$E2E_DESKTOP" "$E2E_WORK/desktop.log" "$E2E_WININFO" find '*' '*'
e2e_wait 30 "the Wine desktop" e2e_window_exists '*' '*'

for i in $(seq 1 "$COPIES"); do
  ("$WINE64" "$E2E_TRELVIX" </dev/null >"$E2E_WORK/copy$i.log" 2>&1; echo $? >"$E2E_WORK/copy$i.rc") &
  track_pid $!
done

ended_count() { find "$E2E_WORK" -maxdepth 1 -name 'copy*.rc' -size +0 | wc -l; }
all_but_one_ended() { [ "$(ended_count)" -ge $((COPIES - 1)) ]; }
e2e_wait 60 "all copies but one to end" all_but_one_ended
[ "$(ended_count)" = $((COPIES - 1)) ] || e2e_fail "no copy stayed"
e2e_wait 30 "the main window of the copy that stays" e2e_window_exists TForm1 Trelvix

survivors=$(wine_pids_of "$(basename "$E2E_TRELVIX")")
[ "$(printf '%s\n' "$survivors" | grep -c .)" = 1 ] || e2e_fail "trelvix.exe processes: $survivors"
windows=$(e2e_wininfo find TForm1 Trelvix)
[ "$(printf '%s\n' "$windows" | wc -l)" = 1 ] || e2e_fail "main windows: $windows"
e2e_window_visible TForm1 Trelvix && e2e_fail "the main window is visible"
for rc in "$E2E_WORK"/copy*.rc; do
  [ "$(cat "$rc")" = 0 ] || e2e_fail "$(basename "$rc" .rc) exited with $(cat "$rc")"
done

TRELVIX_PID=$survivors
e2e_stop_trelvix || e2e_fail "the copy that stayed did not end when asked"
e2e_pass
