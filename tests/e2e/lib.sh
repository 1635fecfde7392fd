# End-to-end test library: drives the real trelvix.exe in a Wine desktop on a
# private Xvfb, with a private Wine prefix, the way a user would.
#
# A test is one script tests/e2e/test_<name>.sh; CMake registers every such
# script with CTest and calls it as
#   bash test_<name>.sh TRELVIX_EXE HELPER_DIR WINE_LOADER WORK_ROOT
# A test looks like:
#   source "$(dirname "$0")/lib.sh"
#   e2e_init "$@"
#   e2e_setup                 # Xvfb, prefix, Wine server
#   e2e_start_trelvix
#   e2e_wait 30 "main window" e2e_window_exists TForm1 Trelvix
#   ... e2e_fail "why" on a failed check ...
#   e2e_stop_trelvix || e2e_fail "did not end"
#   e2e_pass
#
# Everything of scripts/lib/wine.sh is available too (wait_until, screenshot,
# tray_icons, click_at, reg_import, winepath_w, ...). A test's files (logs,
# screenshots, the recorder log) are kept in WORK_ROOT/<name>/ for inspection;
# its prefix is removed at the end unless E2E_KEEP_PREFIX=1.

E2E_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../scripts/lib/wine.sh
source "$E2E_LIB_DIR/../../scripts/lib/wine.sh"

E2E_DESKTOP=Trelvix
E2E_MAIN_CLASS=TForm1
E2E_MAIN_CAPTION=Trelvix
# Bump when the template prefix's contents change.
E2E_TEMPLATE_VERSION=1

# e2e_init TRELVIX_EXE HELPER_DIR WINE_LOADER WORK_ROOT
e2e_init() {
  if [ $# -ne 4 ]; then
    echo "usage: $0 TRELVIX_EXE HELPER_DIR WINE_LOADER WORK_ROOT" >&2
    exit 2
  fi
  E2E_NAME=$(basename "$0" .sh)
  LOG_TAG=$E2E_NAME
  E2E_TRELVIX=$(readlink -f "$1")
  E2E_HELPERS=$(readlink -f "$2")
  # The target's loader; Wine's own programs (explorer, regedit) and the helpers
  # run through the 64-bit loader, which hands a 32-bit program to the 32-bit one.
  E2E_WINE=$3
  E2E_WORK_ROOT=$(readlink -m "$4")
  E2E_WORK=$E2E_WORK_ROOT/$E2E_NAME
  E2E_PREFIX=$E2E_WORK/prefix
  E2E_WININFO=$E2E_HELPERS/wininfo.exe
  E2E_RECORDER=$E2E_HELPERS/recorder.exe
  E2E_RECORDER_LOG=$E2E_WORK/recorder.log
  rm -rf "$E2E_WORK"
  mkdir -p "$E2E_WORK"
  # Inherited by trelvix.exe and so by every recorder.exe it starts.
  TRELVIX_RECORDER_LOG=$(winepath_w "$E2E_RECORDER_LOG")
  export TRELVIX_RECORDER_LOG
  trap e2e_cleanup EXIT
  local file
  for file in "$E2E_TRELVIX" "$E2E_WININFO" "$E2E_RECORDER"; do
    [ -f "$file" ] || e2e_fail "missing $file"
  done
}

e2e_cleanup() {
  local status=$?
  # Only this test's own prefix: a test that ends before making one (or needs
  # none) must not end the Wine server and desktop of the run that started it.
  if [ "${WINEPREFIX:-}" = "$E2E_PREFIX" ] && [ -d "$E2E_PREFIX" ]; then stop_wine_server; fi
  stop_tracked
  if [ "${E2E_KEEP_PREFIX:-0}" != 1 ]; then rm -rf "$E2E_PREFIX"; fi
  exit $status
}

# e2e_skip MESSAGE: the test cannot run here (CTest reports it as skipped).
e2e_skip() {
  echo "SKIP $E2E_NAME: $*"
  exit 77
}

e2e_pass() {
  echo "PASS $E2E_NAME"
  exit 0
}

# e2e_fail MESSAGE: records the screen and the program's output, and fails.
e2e_fail() {
  echo "FAIL ${E2E_NAME:-e2e}: $*" >&2
  if [ -n "${DISPLAY:-}" ] && [ -n "${E2E_WORK:-}" ]; then
    screenshot "$E2E_WORK/failure.png" 2>/dev/null && echo "screen: $E2E_WORK/failure.png" >&2
  fi
  if [ -s "${E2E_WORK:-}/trelvix.log" ]; then
    echo "--- trelvix output ---" >&2
    tail -n 40 "$E2E_WORK/trelvix.log" >&2
  fi
  exit 1
}

# e2e_wait SECONDS DESCRIPTION COMMAND...: polls until COMMAND succeeds, else fails the test.
e2e_wait() {
  wait_until "$@" || e2e_fail "timed out waiting for: $2"
}

# e2e_setup [win32]: private Xvfb, a fresh prefix whose programs run on the
# Trelvix desktop (see e2e_make_prefix for a 32-bit one), and its Wine server
# with the services running.
e2e_setup() {
  e2e_start_xvfb
  e2e_make_prefix "$@"
  start_wine_server
}

e2e_start_xvfb() {
  start_xvfb "${TRELVIX_DISPLAY_BASE:-200}" || e2e_fail "cannot start Xvfb"
}

# e2e_make_prefix [win32]: clones the build's template prefix (made on first
# use: Wine's fonts, Arial mapped, user folders apart from the home folder, the
# Trelvix desktop set) into this test's work folder. A 32-bit prefix has no
# Trelvix desktop (under qemu the 32-bit desktop process crashes), and every
# Wine program of the test then runs through the 32-bit loader.
e2e_make_prefix() {
  local arch=${1:-win64}
  local template=$E2E_WORK_ROOT/prefix-template
  local stamp
  local wow=no32
  can_run_32bit_wine && wow=with32
  if [ "$arch" = win32 ]; then
    WINE64=$WINE32
    template=$template-win32
  fi
  stamp="$E2E_TEMPLATE_VERSION $("$WINE64" --version 2>/dev/null) $wow"
  (
    flock 9
    if [ "$(cat "$template/.trelvix-template" 2>/dev/null)" != "$stamp" ]; then
      rm -rf "$template" "$template.new"
      make_prefix "$template.new" isolated "$arch" || exit 1
      if [ "$arch" = win64 ]; then
        start_wine_server
        set_wine_desktop "$E2E_DESKTOP" || exit 1
        stop_wine_server
      fi
      mv "$template.new" "$template"
      echo "$stamp" >"$template/.trelvix-template"
    fi
  ) 9>"$template.lock" || e2e_fail "cannot make the template prefix"
  clone_prefix "$template" "$E2E_PREFIX"
}

# e2e_set_desktop NAME: another desktop name for the programs of this prefix.
e2e_set_desktop() {
  E2E_DESKTOP=$1
  set_wine_desktop "$1" || e2e_fail "cannot set the Wine desktop"
}

# e2e_start_trelvix [ARGS...]: starts trelvix.exe in the Wine desktop and sets
# TRELVIX_PID to the Unix PID of its process.
e2e_start_trelvix() {
  start_in_wine_desktop "$E2E_DESKTOP" "$E2E_WORK/trelvix.log" "$E2E_TRELVIX" "$@"
  e2e_wait 30 "the trelvix.exe process" e2e_trelvix_process_found
  TRELVIX_PID=$(wine_pids_of "$(basename "$E2E_TRELVIX")" | head -n 1)
}
e2e_trelvix_process_found() { [ -n "$(wine_pids_of "$(basename "$E2E_TRELVIX")")" ]; }

e2e_trelvix_running() { pid_alive "$TRELVIX_PID"; }
e2e_trelvix_ended() { pid_gone "$TRELVIX_PID"; }

# e2e_wait_main_window [SECONDS]: waits for the hidden main form's window; fails
# at once if the program ends first.
e2e_wait_main_window() {
  e2e_wait "${1:-30}" "the main window" e2e_main_window_or_end
  e2e_trelvix_running || e2e_fail "trelvix.exe ended without a main window"
}
e2e_main_window_or_end() {
  e2e_window_exists "$E2E_MAIN_CLASS" "$E2E_MAIN_CAPTION" || e2e_trelvix_ended
}

# e2e_stop_trelvix: asks the main form to close (WM_CLOSE) and waits for the end.
e2e_stop_trelvix() {
  # Asked again while the request does not get through: under Wine the helper
  # that posts it now and then fails to start at all.
  wait_until 10 "the close request to reach trelvix.exe" e2e_request_close || return 1
  wait_until 30 "trelvix.exe to end" e2e_trelvix_ended
}

# Posts WM_CLOSE to the main window; true also when the program has ended.
e2e_request_close() {
  e2e_trelvix_ended || e2e_wininfo close "$E2E_MAIN_CLASS" "$E2E_MAIN_CAPTION" >/dev/null
}

# e2e_start_copy NAME [ARGS...]: starts another trelvix.exe with ARGS in the
# background, as a shortcut or a script would; its output goes to
# WORK/NAME.log and its exit code, once it ends, to WORK/NAME.rc.
e2e_start_copy() {
  local name=$1
  shift
  rm -f "$E2E_WORK/$name.rc"
  ("$WINE64" "$E2E_TRELVIX" "$@" </dev/null >"$E2E_WORK/$name.log" 2>&1; echo $? >"$E2E_WORK/$name.rc") &
  track_pid $!
}
e2e_copy_ended() { [ -s "$E2E_WORK/$1.rc" ]; }
e2e_copy_exit_code() { cat "$E2E_WORK/$1.rc"; }

# e2e_helper NAME [ARGS...]: runs the helper program NAME.exe of the test build
# on the test's desktop.
e2e_helper() {
  local name=$1
  shift
  "$WINE64" "$E2E_HELPERS/$name.exe" "$@" </dev/null 2>/dev/null
}

# e2e_wininfo COMMAND CLASS CAPTION [...]: runs the wininfo helper.
e2e_wininfo() { e2e_helper wininfo "$@"; }

e2e_window_exists() { e2e_wininfo find "$1" "$2" >/dev/null; }

# e2e_window_field CLASS CAPTION FIELD: one field of the first matching window
# (1 hwnd, 2 class, 3 caption, 4 visible, 5 rectangle, 6 process id).
e2e_window_field() {
  e2e_wininfo find "$1" "$2" | head -n 1 | cut -f "$3"
}

e2e_window_visible() { [ "$(e2e_window_field "$1" "$2" 4)" = 1 ]; }

# e2e_reg_value KEY NAME: prints the data of a string value of the prefix's
# registry; fails when there is no such value. reg.exe writes
# "    NAME    TYPE    DATA", four blanks between the fields.
e2e_reg_value() {
  "$WINE64" reg query "$1" /v "$2" </dev/null 2>/dev/null | tr -d '\r' |
    awk -v name="$2" '$1 == name && $2 ~ /^REG_/ { print substr($0, index($0, "    " $2) + length($2) + 8); found = 1 }
      END { exit !found }'
}

# e2e_screenshot NAME: saves the screen as WORK/NAME.png and prints the path.
e2e_screenshot() {
  local file=$E2E_WORK/$1.png
  screenshot "$file" || e2e_fail "cannot take a screenshot"
  echo "$file"
}

# e2e_colours SHOT LEFT TOP WIDTH HEIGHT: "x y rrggbb" for every pixel of the
# area of a screenshot (screen coordinates).
e2e_colours() {
  "$CONVERT" "$1" -crop "${4}x${5}+${2}+${3}" +repage -depth 8 -alpha off txt:- |
    awk -v left="$2" -v top="$3" 'NR > 1 { split($1, xy, /[,:]/); sub(/^#/, "", $3)
      print xy[1] + left, xy[2] + top, tolower(substr($3, 1, 6)) }'
}

# e2e_find_tray_icon [SECONDS]: waits until the notification area shows an icon
# and sets TRAY_X, TRAY_Y to the centre of the rightmost one.
e2e_find_tray_icon() {
  local shot=$E2E_WORK/tray-search.png
  e2e_wait "${1:-30}" "the tray icon" tray_icon_shown "$shot"
  read -r TRAY_X TRAY_Y < <(tray_icons "$shot" | head -n 1)
}

e2e_click_tray() { e2e_find_tray_icon && click_at "$TRAY_X" "$TRAY_Y"; }
e2e_right_click_tray() { e2e_find_tray_icon && right_click_at "$TRAY_X" "$TRAY_Y"; }
e2e_double_click_tray() { e2e_find_tray_icon && double_click_at "$TRAY_X" "$TRAY_Y"; }

# The recorder's log: one line per start of recorder.exe with the fields
# parameters, working directory, STARTUPINFO dwFlags, wShowWindow and the
# parameters as a long path (tab-separated).
e2e_recorder_started() { [ -s "$E2E_RECORDER_LOG" ]; }
e2e_recorder_lines() { cat "$E2E_RECORDER_LOG" 2>/dev/null | tr -d '\r'; }

# e2e_user_home: the Unix path of the prefix's user folder (C:\users\<name>).
e2e_user_home() {
  local dir
  for dir in "$WINEPREFIX"/drive_c/users/*/; do
    dir=${dir%/}
    if [ "${dir##*/}" != Public ]; then
      echo "$dir"
      return 0
    fi
  done
  return 1
}

# e2e_unix_path WINDOWS_PATH: the Unix path of a path on the prefix's drive C:.
e2e_unix_path() {
  local path=${1//\\//}
  case $path in
  [Cc]:/*) echo "$WINEPREFIX/drive_c/${path:3}" ;;
  *) return 1 ;;
  esac
}

# e2e_control_rect CLASS CAPTION TEXT: "left,top,right,bottom" of the visible
# control with the caption TEXT (a button, a check box) in the matching windows.
e2e_control_rect() {
  # Through the environment: awk -v would read the backslashes of a path as escapes.
  e2e_wininfo children "$1" "$2" |
    TEXT=$3 awk -F'\t' '$3 == ENVIRON["TEXT"] && $4 == 1 { print $5; exit }'
}
e2e_control_shown() { [ -n "$(e2e_control_rect "$@")" ]; }

# e2e_click_control CLASS CAPTION TEXT: waits for the control and clicks its centre.
e2e_click_control() {
  local left top right bottom
  e2e_wait 60 "the control '$3' of '$2'" e2e_control_shown "$@"
  IFS=, read -r left top right bottom <<<"$(e2e_control_rect "$@")"
  click_at $(((left + right) / 2)) $(((top + bottom) / 2))
}

# --- Packages (scripts/package) --------------------------------------------------

# e2e_need_packages: sets E2E_SETUP_EXE, E2E_ZIP_WIN32 and E2E_ZIP_WIN64 to the
# packages in TRELVIX_DIST_DIR, which scripts/test sets once it has made them;
# without it the test is skipped.
e2e_need_packages() {
  [ -n "${TRELVIX_DIST_DIR:-}" ] ||
    e2e_skip "no packages to test: TRELVIX_DIST_DIR is not set (scripts/test sets it after scripts/package)"
  local version=${TRELVIX_VERSION:?TRELVIX_VERSION is set by CTest} file
  E2E_SETUP_EXE=$TRELVIX_DIST_DIR/Trelvix-$version-setup.exe
  E2E_ZIP_WIN32=$TRELVIX_DIST_DIR/Trelvix-$version-win32.zip
  E2E_ZIP_WIN64=$TRELVIX_DIST_DIR/Trelvix-$version-win64.zip
  for file in "$E2E_SETUP_EXE" "$E2E_ZIP_WIN32" "$E2E_ZIP_WIN64"; do
    [ -f "$file" ] || e2e_fail "missing $file"
  done
}
