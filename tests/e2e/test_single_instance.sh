#!/usr/bin/env bash
# A second trelvix.exe started while one runs ends by itself within a few
# seconds and shows no window; it makes none either (no main form, so no tray
# icon of its own), and the first copy keeps running, unchanged.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_setup
e2e_start_trelvix
e2e_wait_main_window
first_window=$(e2e_window_field TForm1 Trelvix 1)

# Every main window that exists at any moment while the second copy runs,
# hidden ones too.
watch_log=$E2E_WORK/watch.log
watch_stop=$E2E_WORK/watch.stop
("$WINE64" "$E2E_WININFO" watch TForm1 Trelvix "$(winepath_w "$watch_stop")" </dev/null \
  >"$watch_log" 2>/dev/null; echo $? >"$E2E_WORK/watch.rc") &
track_pid $!
watching() { [ -s "$watch_log" ]; }
e2e_wait 30 "the window watch to see the first copy" watching

# Plain start: the prefix sends its programs to the same Wine desktop.
second_rc=$E2E_WORK/second.rc
("$WINE64" "$E2E_TRELVIX" </dev/null >"$E2E_WORK/second.log" 2>&1; echo $? >"$second_rc") &
track_pid $!
started=$SECONDS

# Any window of the program shown while the second copy lives fails the test.
shown_windows() {
  e2e_wininfo find '*' '*' | awk -F'\t' '$4 == 1 && ($2 == "TForm1" || $2 == "TOptions" || $3 ~ /Trelvix/)'
}
second_ended_showing_nothing() {
  local shown
  shown=$(shown_windows)
  [ -z "$shown" ] || e2e_fail "a window was shown: $shown"
  [ -s "$second_rc" ]
}
e2e_wait 15 "the second copy to end" second_ended_showing_nothing
echo "second copy ended after $((SECONDS - started))s with exit code $(cat "$second_rc")"
[ "$(cat "$second_rc")" = 0 ] || e2e_fail "the second copy exited with $(cat "$second_rc")"
touch "$watch_stop"
watch_ended() { [ -s "$E2E_WORK/watch.rc" ]; }
e2e_wait 30 "the window watch to end" watch_ended
echo "main windows seen:"
cat "$watch_log"
[ "$(cat "$E2E_WORK/watch.rc")" = 0 ] || e2e_fail "the window watch failed"
[ "$(wc -l <"$watch_log")" = 1 ] || e2e_fail "the second copy made a main window: $(cat "$watch_log")"

e2e_trelvix_running || e2e_fail "the first copy ended"
windows=$(e2e_wininfo find TForm1 Trelvix)
[ "$(printf '%s\n' "$windows" | wc -l)" = 1 ] || e2e_fail "main windows now: $windows"
[ "$(printf '%s\n' "$windows" | cut -f 1)" = "$first_window" ] || e2e_fail "the main window changed"
e2e_window_visible TForm1 Trelvix && e2e_fail "the main window became visible"
[ -z "$(shown_windows)" ] || e2e_fail "a window is shown: $(shown_windows)"

# The first copy still answers and ends when asked.
e2e_stop_trelvix || e2e_fail "the first copy did not end when asked"
e2e_pass
