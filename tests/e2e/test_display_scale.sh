#!/usr/bin/env bash
# At 150 % display scale (144 dpi) Trelvix draws at that scale: the tray menu's
# banner is 30 pixels wide (20 at 96 dpi) with its turned text, its rows 30
# pixels high (20), each Desktop icon 24 x 24 (16 x 16) in its cell; the
# Options dialog's controls are 1.5 times their 96-dpi size.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
source "$(dirname "$0")/options_lib.sh"
e2e_init "$@"
e2e_setup
# The scale is read when the Wine server starts.
set_display_scale 144 || e2e_fail "cannot set the display scale"
stop_wine_server
start_wine_server

DESKTOP="$E2E_WORK/Scaled Desktop"
mkdir -p "$DESKTOP/Projects"
printf 'figures\n' >"$DESKTOP/Budget.xls"
printf 'notes\n' >"$DESKTOP/Notes.txt"
tray_name_desktop "$(winepath_w "$DESKTOP")"

colours() { e2e_colours "$@"; }
CAPTION_COLOUR=$(e2e_wininfo syscolor 2) # COLOR_ACTIVECAPTION
HILITE_COLOUR=$(e2e_wininfo syscolor 13) # COLOR_HIGHLIGHT
[ -n "$CAPTION_COLOUR" ] && [ -n "$HILITE_COLOUR" ] || e2e_fail "cannot read the system colours"

e2e_start_trelvix
e2e_wait_main_window
e2e_find_tray_icon

# --- The tray menu ---------------------------------------------------------------

tray_open_menu
echo "menu at $MENU_LEFT,$MENU_TOP to $MENU_RIGHT,$MENU_BOTTOM"
# The pointer on the second entry (a file: the folder's arrow would cut the
# bar): its row shows the highlight bar.
xdotool mousemove $((MENU_LEFT + 80)) $((MENU_TOP + 45))
shot=$E2E_WORK/menu-144.png
bar_shown() {
  screenshot "$shot" &&
    [ "$(colours "$shot" $((MENU_RIGHT - 8)) "$MENU_TOP" 1 80 | awk -v c="$HILITE_COLOUR" '$3 == c' | wc -l)" -gt 0 ]
}
e2e_wait 15 "the highlight bar on the second entry" bar_shown

# The band: caption-coloured pixels across the menu's bottom rows.
band_width=$(colours "$shot" "$MENU_LEFT" $((MENU_BOTTOM - 10)) 60 1 |
  awk -v c="$CAPTION_COLOUR" '$3 == c { n++ } END { print n + 0 }')
echo "band: $band_width pixels wide"
[ "$band_width" = 30 ] || e2e_fail "the band is $band_width pixels wide, not 30"
# Its text: pixels of another colour inside the band, above the free square.
band_left=$(colours "$shot" "$MENU_LEFT" $((MENU_BOTTOM - 10)) 60 1 |
  awk -v c="$CAPTION_COLOUR" '$3 == c { print $1; exit }')
text_pixels=$(colours "$shot" "$band_left" "$MENU_TOP" 30 $((MENU_BOTTOM - MENU_TOP - 40)) |
  awk -v c="$CAPTION_COLOUR" '$3 != c' | wc -l)
[ "$text_pixels" -gt 60 ] || e2e_fail "no banner text in the band ($text_pixels pixels)"

# The highlighted row: as high as the scaled cell (24 + 6).
row_height=$(colours "$shot" $((MENU_RIGHT - 8)) "$MENU_TOP" 1 80 |
  awk -v c="$HILITE_COLOUR" '$3 == c { n++ } END { print n + 0 }')
echo "row: $row_height pixels high"
[ "$row_height" = 30 ] || e2e_fail "the highlighted row is $row_height pixels high, not 30"
# The entry's icon: what is neither highlight nor menu face in its cell,
# right of the band, spans more than 16 and at most 24 pixels each way.
row_top=$(colours "$shot" $((MENU_RIGHT - 8)) "$MENU_TOP" 1 80 |
  awk -v c="$HILITE_COLOUR" '$3 == c { print $2; exit }')
cell_left=$((band_left + 30 + 2))
face=$(colours "$shot" $((cell_left + 28)) $((row_top + 1)) 1 1 | awk '{ print $3 }')
read -r icon_w icon_h < <(colours "$shot" $((cell_left + 3)) $((row_top + 3)) 24 24 |
  awk -v face="$face" -v hl="$HILITE_COLOUR" '$3 != face && $3 != hl {
      if (x0 == "" || $1 < x0) x0 = $1; if ($1 > x1) x1 = $1
      if (y0 == "" || $2 < y0) y0 = $2; if ($2 > y1) y1 = $2 }
    END { print x1 - x0 + 1, y1 - y0 + 1 }')
echo "icon: ${icon_w}x$icon_h"
[ "$icon_w" -gt 16 ] && [ "$icon_w" -le 24 ] && [ "$icon_h" -gt 16 ] && [ "$icon_h" -le 24 ] ||
  e2e_fail "the entry's icon is ${icon_w}x$icon_h, not a 24 x 24 picture"
click_at 300 5
e2e_wait 15 "the menu to close" tray_menu_gone

# --- The Options dialog ------------------------------------------------------------

options_open
rect_size() { awk '{ print $3 - $1, $4 - $2 }'; }
read -r ok_w ok_h < <(e2e_control_rect "$OPTIONS_CLASS" "$OPTIONS_CAPTION" Ok | tr ',' ' ' | rect_size)
read -r pages_w pages_h < <(options_child SysTabControl32 '' | rect_size)
echo "Ok: ${ok_w}x$ok_h, pages: ${pages_w}x$pages_h"
# 81 x 25 and 362 x 222 at 96 dpi.
[ "$ok_w" = 122 ] && [ "$ok_h" = 38 ] || e2e_fail "the Ok button is ${ok_w}x$ok_h, not 122x38"
[ "$pages_w" = 543 ] && [ "$pages_h" = 333 ] || e2e_fail "the pages are ${pages_w}x$pages_h, not 543x333"
screenshot "$E2E_WORK/options-144.png" || e2e_fail "no screenshot"

e2e_stop_trelvix || e2e_fail "trelvix.exe did not end when asked"
e2e_pass
