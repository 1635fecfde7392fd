# Helpers of the tray end-to-end tests (sourced after lib.sh): the launcher
# settings in the test's prefix, the recorder's launches, and the popup menu.

# tray_settings APPLAUNCH APPSHOW: stores the launcher settings, with the
# recorder as the application to launch. Before trelvix.exe starts: it reads
# them once, at start.
tray_settings() {
  local app
  app=$(winepath_w "$E2E_RECORDER")
  reg_import <<EOF_REG || e2e_fail "cannot store the launcher settings"
[HKEY_CURRENT_USER\\Software\\Quorvane\\Trelvix]
"AppName"="${app//\\/\\\\}"
"AppLaunch"="$1"
"AppShow"="$2"
EOF_REG
}

# Every recorder started so far has written its line and ended.
tray_no_recorder_running() { [ -z "$(wine_pids_of "$(basename "$E2E_RECORDER")")" ]; }

# tray_end_and_count_launches: ends trelvix.exe through WM_CLOSE, which it
# handles after every tray notification posted before it, waits for the
# launched recorders to finish, and sets LAUNCHES to the recorder's lines.
tray_end_and_count_launches() {
  e2e_stop_trelvix || e2e_fail "trelvix.exe did not end"
  e2e_wait 30 "the launched recorders to end" tray_no_recorder_running
  LAUNCHES=$(e2e_recorder_lines)
  LAUNCH_COUNT=$(printf '%s' "$LAUNCHES" | grep -c .)
}

# tray_check_launch LINE SHOW: the recorder was started with no parameters and
# with the show command SHOW.
tray_check_launch() {
  local params flags show
  params=$(printf '%s\n' "$1" | cut -f 1)
  flags=$(printf '%s\n' "$1" | cut -f 3)
  show=$(printf '%s\n' "$1" | cut -f 4)
  [ -z "$params" ] || e2e_fail "the launch had parameters: '$params'"
  [ $((flags & 1)) = 1 ] || e2e_fail "the launch carried no show command (dwFlags $flags)"
  [ "$show" = "$2" ] || e2e_fail "the launch's show command is $show, expected $2"
}

# tray_choose_recorder_at X Y FOLDER_W: clicks the entry at X, Y of the open
# menu, a recorder, and checks that it started in FOLDER_W (a Windows path).
tray_choose_recorder_at() {
  local before dir
  before=$(e2e_recorder_lines | grep -c .)
  xdotool mousemove "$1" "$2"
  click_at "$1" "$2"
  e2e_wait 15 "the menus to close after the click" tray_menu_gone
  e2e_wait 30 "the recorder started from $3" tray_recorder_lines_above "$before"
  dir=$(e2e_recorder_lines | sed -n "$((before + 1))p" | cut -f 2)
  [ "${dir%\\}" = "$3" ] || e2e_fail "the entry started in '$dir', not '$3'"
}
tray_recorder_lines_above() { [ "$(e2e_recorder_lines | grep -c .)" -gt "$1" ]; }

# tray_visible_menus: "left top right bottom" of every visible menu window
# (the tray menu, its open sub-menus, the shell's menu).
tray_visible_menus() {
  e2e_wininfo find '#32768' '*' | awk -F'\t' '$4 == 1 { print $5 }' | tr ',' ' '
}
tray_menu_count_is() { [ "$(tray_visible_menus | grep -c .)" = "$1" ]; }
# tray_menu_rect: "left top right bottom" of the visible popup menu window, if any.
tray_menu_rect() { tray_visible_menus | head -n 1; }
tray_menu_shown() { [ -n "$(tray_menu_rect)" ]; }
tray_menu_gone() { [ -z "$(tray_menu_rect)" ]; }

# x_window_at LEFT TOP WIDTH HEIGHT: the id of the viewable X window that
# covers exactly that area of the screen, if there is one.
x_window_at() {
  local id
  for id in $(xwininfo -root -tree | awk -v l="$1" -v t="$2" -v w="$3" -v h="$4" '
    $1 ~ /^0x/ {
      for (i = 2; i < NF; i++)
        if ($i ~ /^[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+$/ && $(i + 1) ~ /^\+-?[0-9]+\+-?[0-9]+$/) {
          split($i, size, /[x+]/)
          split(substr($(i + 1), 2), at, "+")
          if (size[1] == w && size[2] == h && at[1] == l && at[2] == t) print $1
        }
    }'); do
    if xwininfo -id "$id" | grep -q 'Map State: IsViewable'; then
      echo "$id"
      return 0
    fi
  done
  return 1
}

# tray_type_to_menu KEY: types KEY to the open tray menu (MENU_LEFT MENU_TOP
# MENU_RIGHT MENU_BOTTOM set, the pointer already on it). Under Wine keys go
# where X's focus is: with no window manager that is the window under the
# pointer only until a window of the program has been shown and hidden. The
# menu's own X window gets the focus first, so that the key cannot miss it.
tray_type_to_menu() {
  local id
  id=$(x_window_at "$MENU_LEFT" "$MENU_TOP" $((MENU_RIGHT - MENU_LEFT)) $((MENU_BOTTOM - MENU_TOP)))
  if [ -n "$id" ]; then
    xdotool windowfocus --sync "$id"
  else
    echo "no X window found for the menu at $MENU_LEFT,$MENU_TOP-$MENU_RIGHT,$MENU_BOTTOM: typing to the pointer's window"
  fi
  xdotool key "$1"
}

# tray_open_menu [SECONDS]: a right click on the icon at TRAY_X, TRAY_Y; waits
# for the menu and sets MENU_LEFT MENU_TOP MENU_RIGHT MENU_BOTTOM.
# Under Wine, the first right click that comes just after an entry was opened
# (while the new program starts) is at times lost on its way from the
# notification area (no menu after many seconds; the next click opens it):
# a click that shows nothing within 8 seconds is made once more.
tray_open_menu() {
  right_click_at "$TRAY_X" "$TRAY_Y"
  if ! wait_until 8 "the tray menu" tray_menu_shown; then
    echo "no menu 8s after the right click: clicking once more"
    right_click_at "$TRAY_X" "$TRAY_Y"
  fi
  e2e_wait "${1:-15}" "the tray menu" tray_menu_shown
  read -r MENU_LEFT MENU_TOP MENU_RIGHT MENU_BOTTOM < <(tray_menu_rect)
}

# tray_name_desktop FOLDER_W: the folder (a Windows path) becomes the user's
# Desktop. Before the Wine desktop starts: it rewrites Shell Folders from User
# Shell Folders when it does.
tray_name_desktop() {
  local folder=${1//\\/\\\\}
  reg_import <<EOF_REG || e2e_fail "cannot name the fixture Desktop"
[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders]
"Desktop"="$folder"

[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders]
"Desktop"="$folder"
EOF_REG
}

# tray_choose_options: opens the tray menu and chooses "Options", the item
# above "Exit".
tray_choose_options() {
  local left top right bottom
  e2e_right_click_tray
  e2e_wait 15 "the tray menu" tray_menu_shown
  read -r left top right bottom < <(tray_menu_rect)
  choose_item_above_last "$left" "$top" "$right" "$bottom" "$(e2e_wininfo syscolor 13)" ||
    e2e_fail "cannot choose the item above the last one"
  e2e_wait 15 "the tray menu to close" tray_menu_gone
}

# tray_icon_gone SCREENSHOT_FILE: the notification area shows no icon.
tray_icon_gone() { screenshot "$1" && [ -z "$(tray_icons "$1")" ]; }

# Wine's taskbar window exists but is hidden while no icon is in it.
tray_taskbar_hidden() {
  local visible
  visible=$(e2e_window_field Shell_TrayWnd '*' 4)
  [ "$visible" = 0 ]
}
