#!/usr/bin/env bash
# trelvix.exe starts with its main form's window hidden, and ends when that form is closed.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_setup
e2e_start_trelvix
e2e_wait_main_window

count=$(e2e_wininfo find TForm1 Trelvix | wc -l)
[ "$count" = 1 ] || e2e_fail "expected one main window, found $count"
e2e_window_visible TForm1 Trelvix && e2e_fail "the main window is visible"

e2e_stop_trelvix || e2e_fail "trelvix.exe did not end after its main form was closed"
e2e_pass
