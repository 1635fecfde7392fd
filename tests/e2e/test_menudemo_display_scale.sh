#!/usr/bin/env bash
# The menu demo at 150 % display scale (144 dpi): its bar of menu buttons is
# 36 pixels high (24 at 96 dpi) and each button 9 pixels wide per character
# of its caption (6), so the drop-downs hang at 0, 45, 90 and 153 (0, 30, 60
# and 102); a drop-down's rows are 30 pixels high (20), with their pictures
# 24 x 24 (16 x 16) in their cells, and the check and radio marks of "Status
# line" and "Large icons" drawn at that scale: the check's ink 11 x 9 pixels
# (7 x 6), the radio dot's 8 x 8 (5 x 5).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/menudemo_lib.sh"
e2e_init "$@"
e2e_setup
# The scale is read when the Wine server starts.
set_display_scale 144 || e2e_fail "cannot set the display scale"
stop_wine_server
start_wine_server

HILITE_COLOUR=$(e2e_wininfo syscolor 13) # COLOR_HIGHLIGHT
[ -n "$HILITE_COLOUR" ] || e2e_fail "cannot read the system colours"

demo_start
echo "form at $DEMO_LEFT,$DEMO_TOP-$DEMO_RIGHT,$DEMO_BOTTOM, bar at $BAR_LEFT,$BAR_TOP-$BAR_RIGHT,$BAR_BOTTOM"
[ $((BAR_BOTTOM - BAR_TOP)) = 36 ] || e2e_fail "the bar is $((BAR_BOTTOM - BAR_TOP)) pixels high, not 36"

# --- The bar's buttons: where each drop-down hangs -------------------------------

for button in f:0 e:45 w:90 h:153; do
  key=${button%%:*} offset=${button#*:}
  demo_activate
  xdotool key "alt+$key"
  demo_wait_menu "the menu of Alt+${key^^}"
  echo "Alt+${key^^}: menu at $MENU_LEFT,$MENU_TOP-$MENU_RIGHT,$MENU_BOTTOM"
  [ "$MENU_LEFT" = $((BAR_LEFT + offset)) ] ||
    e2e_fail "the menu of Alt+${key^^} opens at x $MENU_LEFT, not below its button at $((BAR_LEFT + offset))"
  [ "$MENU_TOP" -gt "$BAR_TOP" ] && [ "$MENU_TOP" -le "$BAR_BOTTOM" ] ||
    e2e_fail "the menu of Alt+${key^^} opens at y $MENU_TOP, not at the bottom of the bar"
  demo_escape_menu
done

# --- The File menu's rows and pictures ------------------------------------------

demo_activate
xdotool key alt+f
demo_wait_menu "the File menu"
# The pointer on the first row (New window): its row shows the highlight bar.
xdotool mousemove $((MENU_RIGHT - 20)) $((MENU_TOP + 12))
shot=$E2E_WORK/menudemo-144.png
column() { e2e_colours "$shot" $((MENU_RIGHT - 8)) "$MENU_TOP" 1 60; }
bar_shown() { screenshot "$shot" && column | awk -v c="$HILITE_COLOUR" '$3 == c { f = 1 } END { exit !f }'; }
e2e_wait 15 "the highlight bar on the first row" bar_shown
read -r row_top row_height < <(column | awk -v c="$HILITE_COLOUR" '$3 == c { if (!n++) top = $2 } END { print top, n + 0 }')
echo "first row: from y $row_top, $row_height pixels high"
[ "$row_height" = 30 ] || e2e_fail "the first row is $row_height pixels high, not 30"

# The second row (Open) is not selected: its picture is what differs from the
# menu's face in its cell, the rows starting inside the menu's frame as far
# as the first row starts below its top.
second=$((row_top + row_height))
items_left=$((MENU_LEFT + row_top - MENU_TOP))
face=$(e2e_colours "$shot" $((MENU_RIGHT - 8)) $((second + 15)) 1 1 | awk '{ print $3 }')
read -r icon_left icon_top icon_w icon_h < <(e2e_colours "$shot" "$items_left" "$second" 30 30 |
  awk -v face="$face" '$3 != face {
      if (x0 == "" || $1 < x0) x0 = $1; if ($1 > x1) x1 = $1
      if (y0 == "" || $2 < y0) y0 = $2; if ($2 > y1) y1 = $2 }
    END { print x0, y0, x1 - x0 + 1, y1 - y0 + 1 }')
echo "second row's picture: ${icon_w}x$icon_h at $icon_left,$icon_top"
[ "$icon_w" -gt 16 ] && [ "$icon_w" -le 24 ] && [ "$icon_h" -gt 16 ] && [ "$icon_h" -le 24 ] ||
  e2e_fail "the second row's picture is ${icon_w}x$icon_h, not a 24 x 24 picture"
[ "$icon_left" -gt "$items_left" ] && [ "$icon_top" -gt "$second" ] &&
  [ $((icon_top + icon_h)) -lt $((second + 30)) ] || e2e_fail "the second row's picture is not inside its cell"

# The marks: the black in the image column below the pictured rows (the
# pictures' own black stays above), one group of pixels per marked row.
marks_top=$((row_top + 4 * row_height))
marks=$(e2e_colours "$shot" "$items_left" "$marks_top" 30 $((MENU_BOTTOM - marks_top)) |
  awk '$3 == "000000"' | sort -k2,2n -k1,1n |
  awk '{ if (!n || $2 > y1[n] + 4) { n++; x0[n] = $1; x1[n] = $1; y0[n] = $2 }
      if ($1 < x0[n]) x0[n] = $1; if ($1 > x1[n]) x1[n] = $1; y1[n] = $2 }
    END { for (i = 1; i <= n; i++) print x1[i] - x0[i] + 1, y1[i] - y0[i] + 1 }')
echo "marks (width height):" $marks
read -r check_w check_h dot_w dot_h rest <<<"$(echo $marks)"
[ -z "$rest" ] && [ -n "$dot_h" ] || e2e_fail "not two marks in the image column: $marks"
[ "$check_w" -ge 10 ] && [ "$check_w" -le 12 ] && [ "$check_h" -ge 8 ] && [ "$check_h" -le 10 ] ||
  e2e_fail "the check mark's ink is ${check_w}x$check_h, not about 11 x 9"
[ "$dot_w" -ge 7 ] && [ "$dot_w" -le 8 ] && [ "$dot_h" -ge 7 ] && [ "$dot_h" -le 8 ] ||
  e2e_fail "the radio dot is ${dot_w}x$dot_h, not about 8 x 8"
demo_escape_menu

e2e_wininfo close "$DEMO_CLASS" '*' >/dev/null || e2e_fail "cannot close the demo's form"
e2e_wait 30 "menudemo.exe to end" e2e_trelvix_ended
e2e_pass
