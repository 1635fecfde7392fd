#!/usr/bin/env bash
# The Desktop menu's icons are kept across starts in the user's local
# application data (Trelvix\IconCache.bin): a first run writes the file once
# its icons are found; the next run's first right click shows the entries'
# real icons, pixel for pixel the shell's (a program: the first icon it
# holds, which the menu reads from the file itself). A damaged cache file is ignored:
# the menu still shows the real icons and the file is written anew.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
e2e_init "$@"
e2e_setup

DESKTOP="$E2E_WORK/Fixture Desktop"
DESKTOP_W=$(winepath_w "$DESKTOP")
mkdir -p "$DESKTOP/Projects"
cp "$WINEPREFIX/drive_c/windows/system32/notepad.exe" "$DESKTOP/Editor.exe" ||
  e2e_fail "cannot copy notepad.exe"
printf 'notes\n' >"$DESKTOP/Notes.txt"
# In the menu's order (folders first): the rows 0, 1 and 2; the program's
# icon is its first.
ENTRIES=("Projects" "Editor.exe" "Notes.txt")
ICON_INDEX=("" 0 "")
tray_name_desktop "$DESKTOP_W"

CACHE="$(e2e_user_home)/AppData/Local/Trelvix/IconCache.bin"
cache_written() { [ "$(head -c 7 "$CACHE" 2>/dev/null)" = TrvxIcn ]; }

FACE_COLOUR=$(e2e_wininfo syscolor 15)      # COLOR_BTNFACE
CAPTION_COLOUR=$(e2e_wininfo syscolor 2)    # COLOR_ACTIVECAPTION: the banner
[ -n "$FACE_COLOUR" ] && [ -n "$CAPTION_COLOUR" ] || e2e_fail "cannot read the system colours"
ROW_HEIGHT=20

# colours SHOT LEFT TOP WIDTH HEIGHT: "x y rrggbb" for every pixel, relative to LEFT, TOP.
colours() {
  "$CONVERT" "$1" -crop "${4}x${5}+${2}+${3}" +repage -depth 8 -alpha off txt:- |
    awk 'NR > 1 { split($1, xy, /[,:]/); sub(/^#/, "", $3); print xy[1], xy[2], tolower(substr($3, 1, 6)) }'
}

# differing_pixels SHOT LEFT TOP REFERENCE: of the 16 x 16 reference pixels,
# how many differ from the shot near LEFT, TOP (the best fit within 3 pixels
# either way counts).
differing_pixels() {
  colours "$1" $(($2 - 3)) $(($3 - 3)) 22 22 | awk -v tolerance=24 '
    function hex(h) { return index("0123456789abcdef", substr(h, 1, 1)) * 16 + index("0123456789abcdef", substr(h, 2, 1)) - 17 }
    function far(a, b,   i) { for (i = 1; i <= 5; i += 2) { d = hex(substr(a, i, 2)) - hex(substr(b, i, 2)); if (d > tolerance || -d > tolerance) return 1 } return 0 }
    FNR == NR { ref[$1, $2] = $3; next }
    { shot[$1, $2] = $3 }
    END { best = 257
      for (dx = 0; dx <= 6; dx++) for (dy = 0; dy <= 6; dy++) { n = 0
        for (x = 0; x < 16; x++) for (y = 0; y < 16; y++) n += far(ref[x, y], shot[x + dx, y + dy])
        if (n < best) best = n }
      print best }' "$4" -
}

# check_real_icons SHOT: each entry's cell shows the shell's icon of its file.
check_real_icons() {
  local shot=$1 band_left items_top index=0 entry reference differing
  read -r band_left items_top < <(colours "$shot" "$MENU_LEFT" "$MENU_TOP" 40 60 |
    awk -v c="$CAPTION_COLOUR" '$3 == c { if (left == "" || $1 < left) left = $1; if (top == "" || $2 < top) top = $2 }
      END { print left, top }')
  [ -n "$band_left" ] || e2e_fail "no banner at the menu's left edge"
  for entry in "${ENTRIES[@]}"; do
    reference=$E2E_WORK/shell-icon-$index.txt
    e2e_wininfo shellicon "$DESKTOP_W\\$entry" "$FACE_COLOUR" ${ICON_INDEX[$index]} >"$reference" ||
      e2e_fail "the shell gives no icon for '$entry'"
    differing=$(differing_pixels "$shot" $((MENU_LEFT + band_left + 22 + 2)) \
      $((MENU_TOP + items_top + index * ROW_HEIGHT + 2)) "$reference")
    echo "$entry: $differing of 256 pixels differ from the shell's icon"
    [ "$differing" -le 8 ] || e2e_fail "'$entry' does not show the shell's icon ($differing pixels differ)"
    index=$((index + 1))
  done
}

# --- A first run writes the cache --------------------------------------------------

rm -f "$CACHE"
e2e_start_trelvix
e2e_wait_main_window
e2e_find_tray_icon
tray_open_menu
e2e_wait 30 "the icon cache file" cache_written
click_at 300 5
e2e_wait 15 "the menu to close" tray_menu_gone
e2e_stop_trelvix || e2e_fail "trelvix.exe did not end"
cached_size=$(stat -c %s "$CACHE")
echo "cache file: $cached_size bytes"

# --- The next run's first right click ----------------------------------------------

e2e_start_trelvix
e2e_wait_main_window
e2e_find_tray_icon
tray_open_menu
xdotool mousemove 300 5
shot=$E2E_WORK/first-click.png
screenshot "$shot" || e2e_fail "no screenshot"
check_real_icons "$shot"
click_at 300 5
e2e_wait 15 "the menu to close" tray_menu_gone
e2e_stop_trelvix || e2e_fail "trelvix.exe did not end"

# --- A damaged cache file ----------------------------------------------------------

head -c 3000 /dev/urandom >"$CACHE"
e2e_start_trelvix
e2e_wait_main_window
e2e_find_tray_icon
tray_open_menu
xdotool mousemove 300 5
e2e_wait 30 "the icon cache file written anew" cache_written
shot=$E2E_WORK/damaged-cache.png
screenshot "$shot" || e2e_fail "no screenshot"
check_real_icons "$shot"
click_at 300 5
e2e_wait 15 "the menu to close" tray_menu_gone
e2e_stop_trelvix || e2e_fail "trelvix.exe did not end"
e2e_pass
