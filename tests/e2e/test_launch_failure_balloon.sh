#!/usr/bin/env bash
# A tray click that cannot start anything says why in a balloon on the icon:
# a stored application that does not exist, and no application at all. Each
# case: a real click on the icon, then a balloon window of the notification
# area, above the icon, with the error sign (red) and its text on a light
# ground where the screen showed the desktop before.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_setup
RED_SIGN_PIXELS=20 # the error sign is 16x16 at least, most of it red

# balloon_rect: "LEFT TOP RIGHT BOTTOM" of a shown balloon of the notification
# area: a visible tooltip window of its process, taller than the icon's tip.
balloon_rect() {
  local tray_pid
  tray_pid=$(e2e_wininfo find Shell_TrayWnd '*' | head -n 1 | cut -f 6)
  e2e_wininfo find tooltips_class32 '*' |
    awk -F'\t' -v pid="$tray_pid" '$4 == 1 && $6 == pid {
      split($5, r, ","); if (r[4] - r[2] >= 40) { print r[1], r[2], r[3], r[4]; exit } }'
}
balloon_shown() { [ -n "$(balloon_rect)" ]; }

# pixels_in SHOT LEFT TOP RIGHT BOTTOM: one "R G B" line per pixel.
pixels_in() {
  "$CONVERT" "$1" -alpha off -crop "$(($4 - $2))x$(($5 - $3))+$2+$3" +repage -depth 8 txt:- |
    awk 'NR > 1 { gsub(/[()]/, " "); split($2, c, ","); print c[1], c[2], c[3] }'
}

# red_pixels SHOT LEFT TOP RIGHT BOTTOM: how many pixels there are red.
red_pixels() { pixels_in "$@" | awk '$1 > 180 && $2 < 90 && $3 < 90' | wc -l; }

# check_case DESCRIPTION APPNAME
check_case() {
  echo "case: $1"
  reg_import <<REG || e2e_fail "cannot store the settings"
[HKEY_CURRENT_USER\\Software\\Quorvane\\Trelvix]
"AppName"="${2//\\/\\\\}"
"AppShow"="0"
"AppLaunch"="1"
REG
  e2e_start_trelvix
  e2e_wait_main_window
  e2e_find_tray_icon
  local before=$E2E_WORK/before-$3.png after=$E2E_WORK/balloon-$3.png
  screenshot "$before" || e2e_fail "no screenshot"
  balloon_shown && e2e_fail "a balloon shows before the click"
  click_at "$TRAY_X" "$TRAY_Y"
  xdotool mousemove 300 300 # the icon's own tip would hide the balloon's corner
  e2e_wait 15 "the balloon" balloon_shown
  read -r left top right bottom < <(balloon_rect)
  echo "balloon at $left,$top-$right,$bottom; icon at $TRAY_X,$TRAY_Y"
  [ "$bottom" -le $((TRAY_Y + 8)) ] && [ "$right" -ge $((TRAY_X - 40)) ] &&
    [ "$left" -le "$TRAY_X" ] || e2e_fail "the balloon is not at the icon"
  balloon_drawn() {
    screenshot "$after" &&
      [ "$(red_pixels "$after" "$left" "$top" "$right" "$bottom")" -ge "$RED_SIGN_PIXELS" ]
  }
  wait_until 10 "the balloon's error sign" balloon_drawn ||
    e2e_fail "no error sign in the balloon ($(red_pixels "$after" "$left" "$top" "$right" "$bottom") red pixels)"
  local changed area
  area=$(((right - left) * (bottom - top)))
  changed=$(paste -d ' ' <(pixels_in "$before" "$left" "$top" "$right" "$bottom") \
    <(pixels_in "$after" "$left" "$top" "$right" "$bottom") |
    awk '$1 != $4 || $2 != $5 || $3 != $6' | wc -l)
  [ $((changed * 2)) -ge "$area" ] || e2e_fail "the balloon covers only $changed of $area pixels"
  e2e_stop_trelvix || e2e_fail "trelvix.exe did not end when asked"
}

check_case "a stored application that does not exist" 'C:\Missing folder\Gone.exe' missing
check_case "no application chosen" '' none
e2e_pass
