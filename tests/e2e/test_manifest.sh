#!/usr/bin/env bash
# trelvix.exe carries the project's version and an application manifest that
# Windows reads as: Common Controls 6, written for Windows 7 to 11, run as the
# invoking user, per-monitor DPI aware, aware of paths longer than 260
# characters. Started, the program uses Common Controls 6.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_setup

version=${TRELVIX_VERSION:?}
IFS=. read -r -a parts <<<"$version"
while [ ${#parts[@]} -lt 4 ]; do parts+=(0); done
quad=$(IFS=.; echo "${parts[*]:0:4}")

info=$(e2e_helper exeinfo "$(winepath_w "$E2E_TRELVIX")") || e2e_fail "exeinfo failed"
echo "$info"
# key<TAB>value lines that must be there; the supported systems are, in order,
# Windows 7, 8, 8.1 and 10/11.
expected=$(
  cat <<EOF_EXPECTED
binary	${TRELVIX_TARGET:?}
version	$quad
FileVersion	$version
ProductVersion	$version
ProductName	Trelvix
CompanyName	Quorvane
runlevel	asInvoker
uiAccess	0
supportedOS	{35138b9a-5d96-4fbd-8e2d-a2440225f93a}
supportedOS	{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}
supportedOS	{1f676c76-80e1-4239-95bb-83d0f6d0da78}
supportedOS	{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}
dpiAware	true/pm
dpiAwareness	PerMonitorV2, PerMonitor
longPathAware	true
EOF_EXPECTED
)
while IFS= read -r line; do
  grep -qxF "$line" <<<"$info" || e2e_fail "exeinfo does not say: $line"
done <<<"$expected"
[ "$(grep -c '^supportedOS' <<<"$info")" = 4 ] || e2e_fail "other supported systems than expected"
grep -qE '^assembly	Microsoft\.Windows\.Common-Controls,.*version="6\.' <<<"$info" ||
  e2e_fail "no dependency on Common Controls 6"

# The running program loads comctl32 from the Common Controls 6 assembly, not
# the system folder's version 5.
export WINEDEBUG=+pid,+loaddll
e2e_start_trelvix
export WINEDEBUG=-all
e2e_wait_main_window
pid=$(e2e_window_field TForm1 Trelvix 6)
windows_pid=$(printf '%04x' "$pid")
loaded=$(grep -i "^$windows_pid:.*loaddll.*comctl32\.dll" "$E2E_WORK/trelvix.log")
echo "$loaded"
[ -n "$loaded" ] || e2e_fail "trelvix.exe (process $windows_pid) loaded no comctl32.dll"
grep -qi 'winsxs\\\\[a-z0-9]*_microsoft\.windows\.common-controls_[0-9a-f]*_6\.' <<<"$loaded" ||
  e2e_fail "comctl32.dll was not loaded from Common Controls 6"
e2e_stop_trelvix || e2e_fail "trelvix.exe did not end when asked"
e2e_pass
