# Helpers of the installer end-to-end tests (sourced after lib.sh): the
# installer and uninstaller runs, what an installation leaves in the prefix,
# and the start of a Windows session.

INSTALL_RUN_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
INSTALL_UNINSTALL_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Trelvix'
INSTALL_SETTINGS_KEY='HKCU\Software\Quorvane\Trelvix'
INSTALL_SETTINGS_PARENT_KEY='HKCU\Software\Quorvane'
INSTALL_FILES=$(printf 'README.txt\ntrelvix.exe\nuninstall.exe')

# install_init: after e2e_need_packages and e2e_setup. The user's folder and
# the places of a default installation (Windows paths end in _W).
install_init() {
  local home
  home=$(e2e_user_home) || e2e_fail "the prefix has no user folder"
  INSTALL_HOME_W="C:\\users\\${home##*/}"
  INSTALL_DEFAULT_DIR_W="$INSTALL_HOME_W\\AppData\\Local\\Programs\\Trelvix"
  INSTALL_SHORTCUT_W="$INSTALL_HOME_W\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Trelvix.lnk"
  INSTALL_SETUP_LOG=$E2E_WORK/setup.log
}

# install_store_settings: launcher settings, for the uninstaller to keep or remove.
install_store_settings() {
  reg_import <<'EOF_REG' || e2e_fail "cannot store the launcher settings"
[HKEY_CURRENT_USER\Software\Quorvane\Trelvix]
"AppName"="notepad.exe"
"AppShow"="0"
"AppLaunch"="1"
EOF_REG
}
install_settings_kept() {
  [ "$(reg_value "$INSTALL_SETTINGS_KEY" AppName)" = notepad.exe ] &&
    [ "$(reg_value "$INSTALL_SETTINGS_KEY" AppShow)" = 0 ] &&
    [ "$(reg_value "$INSTALL_SETTINGS_KEY" AppLaunch)" = 1 ]
}

# install_silently [ARGS...]: runs the installer with /S and waits for its end.
install_silently() {
  local rc=0
  echo "--- setup.exe /S $*" >>"$INSTALL_SETUP_LOG"
  "$WINE64" "$(winepath_w "$E2E_SETUP_EXE")" /S "$@" </dev/null >>"$INSTALL_SETUP_LOG" 2>&1 || rc=$?
  [ "$rc" = 0 ] || e2e_fail "the silent installer exited with $rc"
}

install_setup_gone() { [ -z "$(wine_pids_of "$(basename "$E2E_SETUP_EXE")")" ]; }

# install_value_of NAME: the data of NAME among the "NAME<TAB>DATA" lines of
# reg_values on stdin.
install_value_of() {
  NAME=$1 awk -F'\t' '$1 == ENVIRON["NAME"] { print $2; found = 1 } END { exit !found }'
}

# install_check DIR_W BUILD_EXE: the installation in DIR_W is whole: its files
# (the program being BUILD_EXE), the Start-menu shortcut to it and its entry in
# "Apps and features".
install_check() {
  local dir_w=$1 build=$2 dir files target
  dir=$(e2e_unix_path "$dir_w")
  files=$(ls -A "$dir" 2>/dev/null | sort)
  [ "$files" = "$INSTALL_FILES" ] || e2e_fail "the files in $dir_w: $(echo $files)"
  cmp -s "$dir/trelvix.exe" "$build" || e2e_fail "the installed trelvix.exe is not $build"
  unzip -p "$E2E_ZIP_WIN64" README.txt | cmp -s - "$dir/README.txt" ||
    e2e_fail "the installed README.txt is not the packages' one"

  target=$(e2e_helper shortcut --read "$INSTALL_SHORTCUT_W" | tr -d '\r') ||
    e2e_fail "no Start-menu shortcut $INSTALL_SHORTCUT_W"
  [ "$target" = "$dir_w\\trelvix.exe" ] || e2e_fail "the Start-menu shortcut leads to '$target'"

  # One registry query for all: each costs a start of Wine's reg.exe.
  local values name expected actual size bytes
  values=$(reg_values "$INSTALL_UNINSTALL_KEY") || e2e_fail "no uninstall key"
  while IFS='|' read -r name expected; do
    actual=$(install_value_of "$name" <<<"$values") || e2e_fail "the uninstall key has no $name"
    [ "$actual" = "$expected" ] || e2e_fail "the uninstall key's $name is '$actual', not '$expected'"
  done <<EOF_VALUES
DisplayName|Trelvix
DisplayVersion|${TRELVIX_VERSION:?}
Publisher|Quorvane
DisplayIcon|$dir_w\\trelvix.exe,0
InstallLocation|$dir_w
UninstallString|"$dir_w\\uninstall.exe"
QuietUninstallString|"$dir_w\\uninstall.exe" /S
NoModify|0x1
NoRepair|0x1
EOF_VALUES
  # "Apps and features" shows EstimatedSize: the files' size in KB.
  size=$(install_value_of EstimatedSize <<<"$values") || e2e_fail "the uninstall key has no EstimatedSize"
  bytes=$(cat "$dir"/* | wc -c)
  [ $((size * 1024 + 1024)) -gt "$bytes" ] && [ $((size * 1024 - 1024)) -lt "$bytes" ] ||
    e2e_fail "EstimatedSize $((size)) KB for $bytes bytes"
}

# install_check_run_value DIR_W: the Run value names DIR_W's program, quoted
# so that a blank in the path cannot name another program; "" for none.
install_check_run_value() {
  local actual
  if [ -z "$1" ]; then
    actual=$(reg_value "$INSTALL_RUN_KEY" Trelvix) && e2e_fail "a Run value was written: $actual"
    return 0
  fi
  actual=$(reg_value "$INSTALL_RUN_KEY" Trelvix) || e2e_fail "no Run value"
  [ "$actual" = "\"$1\\trelvix.exe\"" ] || e2e_fail "the Run value is '$actual'"
}

# install_program_pid DIR_W: the Unix PID of a trelvix.exe started from DIR_W.
install_program_pid() {
  local pid
  for pid in $(wine_pids_of trelvix.exe); do
    if tr '\0' '\n' <"/proc/$pid/cmdline" 2>/dev/null | grep -qixF "$1\\trelvix.exe"; then
      echo "$pid"
      return 0
    fi
  done
  return 1
}
install_program_running() { install_program_pid "$1" >/dev/null; }
install_no_program_running() { [ -z "$(wine_pids_of trelvix.exe)" ]; }

# install_wait_program DIR_W: waits for the program of DIR_W and its hidden main
# window, and sets TRELVIX_PID.
install_wait_program() {
  e2e_wait 60 "trelvix.exe from $1" install_program_running "$1"
  TRELVIX_PID=$(install_program_pid "$1")
  e2e_wait_main_window 60
}

# install_sign_in: ends the session (every program of the prefix) and starts a
# new one. Wine's session start (wineboot) starts the programs of the Run key,
# as Windows does when the user signs in.
install_sign_in() {
  stop_wine_server
  start_wine_server
  wine_quiet wineboot || e2e_fail "wineboot failed"
}

# install_left_nothing DIR_W: nothing of the installation in DIR_W is left: no
# program running, no files, no shortcut, no Run value, no uninstall key.
install_left_nothing() {
  install_no_program_running &&
    [ ! -e "$(e2e_unix_path "$1")" ] &&
    [ ! -e "$(e2e_unix_path "$INSTALL_SHORTCUT_W")" ] &&
    ! reg_value "$INSTALL_RUN_KEY" Trelvix >/dev/null &&
    ! reg_key_exists "$INSTALL_UNINSTALL_KEY"
}

# install_uninstaller_gone: the uninstaller has ended. uninstall.exe hands over
# to a copy of itself in the temporary folder, Un.exe, so that it can delete
# itself, and returns at once.
install_uninstaller_gone() {
  [ -z "$(wine_pids_of uninstall.exe)" ] && [ -z "$(wine_pids_of Un.exe)" ]
}
