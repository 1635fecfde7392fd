#!/usr/bin/env bash
# Tray clicks, delivered as the shell delivers them (the tray callback message
# posted to the main window), start the configured program through the shell
# on the stored trigger, with the stored window state, no parameters and no
# working directory of its own (it inherits trelvix.exe's).
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_setup

TRAY_CALLBACK=0x278C
LEFT_PRESS=0x0201
LEFT_DOUBLE_CLICK=0x0203
STARTF_USESHOWWINDOW=1

recorder_running() { [ -n "$(wine_pids_of "$(basename "$E2E_RECORDER")")" ]; }
recorder_settled() { e2e_recorder_started && ! recorder_running; }

# check_case APP_LAUNCH APP_SHOW IGNORED_CLICK LAUNCHING_CLICK SHOW_COMMAND
check_case() {
  local launch=$1 show=$2 ignored=$3 launching=$4 expected=$5
  echo "case: AppLaunch '$launch', AppShow '$show'"
  reg_import <<REG || e2e_fail "cannot store the settings"
[HKEY_CURRENT_USER\\Software\\Quorvane\\Trelvix]
"AppName"="$(winepath_w "$E2E_RECORDER" | sed 's/\\/\\\\/g')"
"AppShow"="$show"
"AppLaunch"="$launch"
REG
  rm -f "$E2E_RECORDER_LOG"
  # trelvix.exe's own working directory, which the launch must hand down.
  pushd "$E2E_WORK/cwd" >/dev/null || e2e_fail "no $E2E_WORK/cwd"
  e2e_start_trelvix
  popd >/dev/null || e2e_fail "cannot go back"
  e2e_wait_main_window

  # Messages are handled in order: a launch by the ignored click would start
  # the recorder before the launching click does.
  e2e_wininfo post TForm1 Trelvix $TRAY_CALLBACK 1 "$ignored" >/dev/null || e2e_fail "cannot post"
  e2e_wininfo post TForm1 Trelvix $TRAY_CALLBACK 1 "$launching" >/dev/null || e2e_fail "cannot post"
  e2e_wait 30 "the recorder to start and end" recorder_settled

  local lines
  lines=$(e2e_recorder_lines)
  [ "$(printf '%s\n' "$lines" | wc -l)" = 1 ] || e2e_fail "recorder started more than once: $lines"
  # Fields can be empty: cut keeps them apart where read would merge tabs.
  local parameters directory flags showWindow
  parameters=$(cut -f 1 <<<"$lines")
  directory=$(cut -f 2 <<<"$lines")
  flags=$(cut -f 3 <<<"$lines")
  showWindow=$(cut -f 4 <<<"$lines")
  [ -z "$parameters" ] || e2e_fail "parameters: '$parameters'"
  [ "$directory" = "$(winepath_w "$E2E_WORK/cwd")" ] || e2e_fail "working directory: '$directory'"
  (((flags & STARTF_USESHOWWINDOW) != 0)) || e2e_fail "no show command handed over (flags $flags)"
  [ "$showWindow" = "$expected" ] || e2e_fail "show command $showWindow, expected $expected"

  e2e_stop_trelvix || e2e_fail "trelvix.exe did not end when asked"
}

mkdir -p "$E2E_WORK/cwd"
check_case 1 0 $LEFT_DOUBLE_CLICK $LEFT_PRESS 5 # SW_SHOW, not SW_SHOWNORMAL
check_case 2 2 $LEFT_PRESS $LEFT_DOUBLE_CLICK 2 # SW_SHOWMINIMIZED
check_case 1 1 $LEFT_DOUBLE_CLICK $LEFT_PRESS 3 # SW_SHOWMAXIMIZED
e2e_pass
