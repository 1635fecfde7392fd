#!/usr/bin/env bash
# A right click on the tray icon shows the entries of the Desktop folder named
# in Shell Folders, sorted by name as Explorer sorts them (captions with "&"
# doubled, a leading "-" given a blank, ".lnk" taken out, a name outside the
# ANSI code page intact), then a separator, "Options" and "Exit", in the
# Office 97 look: the menu on the screen has the banner band in the caption
# colour down its left edge with its text above the free square at the bottom,
# every entry's icon in its cell and none beside "Options" and "Exit", and the
# highlight bar follows the pointer. The order of the entries is the one the
# reference menu (menuref.exe) lists. Choosing an entry with the mouse, or by
# typing its first letter, starts it through the shell in the Desktop
# directory with SW_SHOW; a shortcut starts its target; "Options" shows the
# options form; "Exit" ends the program and takes the icon away.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
e2e_init "$@"
# File names outside the ANSI code page pass between Unix and Wine as UTF-8.
export LC_ALL=C.UTF-8
e2e_setup

SHORTCUT_EXE=$E2E_HELPERS/shortcut.exe
MENUREF_EXE=$E2E_HELPERS/menuref.exe
[ -f "$SHORTCUT_EXE" ] && [ -f "$MENUREF_EXE" ] || e2e_fail "missing shortcut.exe or menuref.exe"

# --- The fixture Desktop -----------------------------------------------------------

DESKTOP="$E2E_WORK/Fixture Desktop"
DESKTOP_W=$(winepath_w "$DESKTOP")
RECORDER_W=$(winepath_w "$E2E_RECORDER")
GREEK_CJK='Αθήνα 日本.exe'
mkdir -p "$DESKTOP/Projects"
cp "$E2E_RECORDER" "$DESKTOP/Recorder & Co.exe"
cp "$E2E_RECORDER" "$DESKTOP/$GREEK_CJK"
printf 'draft\n' >"$DESKTOP/-Draft.txt"
printf 'figures\n' >"$DESKTOP/Budget.xls"
"$WINE64" "$SHORTCUT_EXE" "$DESKTOP_W\\Tom & Jerry.lnk" "$RECORDER_W" via-shortcut </dev/null >/dev/null 2>&1 ||
  e2e_fail "cannot make the shortcut"
[ -f "$DESKTOP/Tom & Jerry.lnk" ] || e2e_fail "the shortcut was not saved"

# Expected captions, by file name.
CAPTIONS=$E2E_WORK/captions.txt
printf '%s\t%s\n' \
  'Projects' 'Projects' \
  'Recorder & Co.exe' 'Recorder && Co.exe' \
  "$GREEK_CJK" "$GREEK_CJK" \
  '-Draft.txt' ' -Draft.txt' \
  'Budget.xls' 'Budget.xls' \
  'Tom & Jerry.lnk' 'Tom && Jerry' >"$CAPTIONS"

tray_name_desktop "$DESKTOP_W"

# --- Helpers -----------------------------------------------------------------------


# open_menu: right click on the icon; sets MENU_LEFT MENU_TOP MENU_RIGHT MENU_BOTTOM.
open_menu() { tray_open_menu; }

# close_menu: a click on the bare desktop beside the menus closes them.
close_menu() {
  click_at 300 5
  e2e_wait 15 "the menu to close" tray_menu_gone
}

# Item rows of the styled menu, measured on the screen (see below) relative to
# the menu window: every item is 20 pixels high; the entries come first, in
# the reference's order, and "Options" and "Exit" are the last two rows.
ROW_HEIGHT=20

# row_top CAPTION: the top of the item's row relative to the menu window.
row_top() {
  case $1 in
  Options) echo $((ITEMS_BOTTOM - 2 * ROW_HEIGHT)) ;;
  Exit) echo $((ITEMS_BOTTOM - ROW_HEIGHT)) ;;
  *)
    local index
    index=$(awk -F'\t' -v caption="$1" '$1 == "item" && $7 == caption { print $2; exit }' "$LAYOUT")
    [ -n "$index" ] || e2e_fail "no item '$1' in the reference menu"
    echo $((ITEMS_TOP + index * ROW_HEIGHT))
    ;;
  esac
}

# choose CAPTION: opens the menu and clicks the item with that caption.
choose() {
  local top
  top=$(row_top "$1")
  open_menu
  click_at $((MENU_LEFT + TEXT_LEFT + 30)) $((MENU_TOP + top + ROW_HEIGHT / 2))
  e2e_wait 15 "the menu to close after choosing '$1'" tray_menu_gone
}

# colours SHOT LEFT TOP WIDTH HEIGHT: "x y rrggbb" for every pixel of the area.
colours() {
  "$CONVERT" "$1" -crop "${4}x${5}+${2}+${3}" +repage -depth 8 -alpha off txt:- |
    awk -v left="$2" -v top="$3" 'NR > 1 { split($1, xy, /[,:]/); sub(/^#/, "", $3)
      print xy[1] + left, xy[2] + top, tolower(substr($3, 1, 6)) }'
}
# count_colour SHOT LEFT TOP WIDTH HEIGHT RRGGBB: pixels of that colour in the area.
count_colour() { colours "$1" "$2" "$3" "$4" "$5" | awk -v c="$6" '$3 == c { n++ } END { print n + 0 }'; }

# The tray icon's tip may show over the menu; the screenshot is taken while
# no tip shows, from before it was taken until after.
no_tip_shown() { ! e2e_wininfo find tooltips_class32 '*' | cut -f 4 | grep -qx 1; }
screenshot_without_tip() { no_tip_shown && screenshot "$1" && no_tip_shown; }

recorder_line_count() { e2e_recorder_lines | grep -c .; }
recorder_lines_at_least() { [ "$(recorder_line_count)" -ge "$1" ]; }

# check_desktop_launch N: the Nth recorder line is a start with no parameters, in
# the Desktop directory, with SW_SHOW.
check_desktop_launch() {
  local line params dir flags show
  line=$(e2e_recorder_lines | sed -n "${1}p")
  params=$(cut -f 1 <<<"$line")
  dir=$(cut -f 2 <<<"$line")
  flags=$(cut -f 3 <<<"$line")
  show=$(cut -f 4 <<<"$line")
  [ -z "$params" ] || e2e_fail "launch $1 had parameters '$params'"
  [ "${dir%\\}" = "$DESKTOP_W" ] || e2e_fail "launch $1 ran in '$dir', not in '$DESKTOP_W'"
  [ $((flags & 1)) = 1 ] || e2e_fail "launch $1 carried no show command (dwFlags $flags)"
  [ "$show" = 5 ] || e2e_fail "launch $1 had show command $show, not SW_SHOW (5)"
}

# --- The order of the entries ------------------------------------------------------

LAYOUT=$E2E_WORK/reference-layout.txt
"$WINE64" "$MENUREF_EXE" "$DESKTOP_W" "$(winepath_w "$CAPTIONS")" "$(winepath_w "$LAYOUT")" \
  </dev/null >"$E2E_WORK/menuref.log" 2>&1 &
MENUREF_PID=$!
track_pid "$MENUREF_PID"
reference_shown() { [ -s "$LAYOUT" ] || pid_gone "$MENUREF_PID"; }
e2e_wait 30 "the reference menu" reference_shown
[ -s "$LAYOUT" ] || e2e_fail "menuref.exe ended without showing its menu: $(cat "$E2E_WORK/menuref.log")"
close_menu
e2e_wait 15 "menuref.exe to end" pid_gone "$MENUREF_PID"
ENTRIES=$(awk -F'\t' '$1 == "item" && $7 != "-" && $7 != "Options" && $7 != "Exit"' "$LAYOUT" | wc -l)
[ "$ENTRIES" = 6 ] || e2e_fail "the reference lists $ENTRIES entries, not 6"

# --- The menu on the screen --------------------------------------------------------

CAPTION_COLOUR=$(e2e_wininfo syscolor 2)   # COLOR_ACTIVECAPTION
HILITE_COLOUR=$(e2e_wininfo syscolor 13)   # COLOR_HIGHLIGHT
FACE_COLOUR=$(e2e_wininfo syscolor 15)     # COLOR_BTNFACE
[ -n "$CAPTION_COLOUR" ] && [ -n "$HILITE_COLOUR" ] && [ -n "$FACE_COLOUR" ] ||
  e2e_fail "cannot read the system colours"

e2e_start_trelvix
e2e_wait_main_window
e2e_find_tray_icon

open_menu
# The pointer off the menu, so that no item is highlighted.
xdotool mousemove 300 5
shot=$E2E_WORK/menu-open.png
e2e_wait 15 "a screenshot without the icon's tip" screenshot_without_tip "$shot"
MENU_WIDTH=$((MENU_RIGHT - MENU_LEFT))
MENU_HEIGHT=$((MENU_BOTTOM - MENU_TOP))
echo "menu at $MENU_LEFT,$MENU_TOP, ${MENU_WIDTH}x$MENU_HEIGHT"

# The band: the run of caption-coloured pixels at the left of the menu's
# bottom rows (the square kept free of text), and how far up it goes.
read -r BAND_LEFT BAND_WIDTH < <(colours "$shot" "$MENU_LEFT" $((MENU_BOTTOM - 10)) 40 1 |
  awk -v c="$CAPTION_COLOUR" -v left="$MENU_LEFT" '$3 == c { if (!first) first = $1; n++ }
    END { print (first ? first - left : -1), n + 0 }')
[ "$BAND_LEFT" -ge 0 ] && [ "$BAND_LEFT" -le 4 ] ||
  e2e_fail "no band in the caption colour ($CAPTION_COLOUR) at the menu's left edge"
[ "$BAND_WIDTH" = 20 ] || e2e_fail "the band is $BAND_WIDTH pixels wide, not 20"
read -r ITEMS_TOP ITEMS_BOTTOM < <(colours "$shot" $((MENU_LEFT + BAND_LEFT)) "$MENU_TOP" 1 "$MENU_HEIGHT" |
  awk -v c="$CAPTION_COLOUR" -v top="$MENU_TOP" '$3 == c { if (first == "") first = $2; last = $2 }
    END { print first - top, last - top + 1 }')
echo "band: ${BAND_WIDTH} wide at $BAND_LEFT, rows $ITEMS_TOP to $ITEMS_BOTTOM of the menu"
[ "$ITEMS_TOP" -le 4 ] && [ $((MENU_HEIGHT - ITEMS_BOTTOM)) -le 4 ] ||
  e2e_fail "the band does not run down the whole menu"
# Its text stands above the square kept free at the bottom (24 rows).
free=$(count_colour "$shot" $((MENU_LEFT + BAND_LEFT)) $((MENU_TOP + ITEMS_BOTTOM - 24)) 20 24 "$CAPTION_COLOUR")
[ "$free" = $((20 * 24)) ] || e2e_fail "the square at the bottom of the band is not free of text"
band_pixels=$(count_colour "$shot" $((MENU_LEFT + BAND_LEFT)) $((MENU_TOP + ITEMS_TOP)) 20 $((ITEMS_BOTTOM - ITEMS_TOP - 24)) "$CAPTION_COLOUR")
[ "$band_pixels" -lt $((20 * (ITEMS_BOTTOM - ITEMS_TOP - 24))) ] || e2e_fail "the band shows no text"

# The items start 2 pixels right of the band; text after the 20 pixel image cell.
ROW_LEFT=$((BAND_LEFT + 20 + 2))
TEXT_LEFT=$((ROW_LEFT + 16 + 7))
while IFS=$'\t' read -r kind index _ _ _ _ caption; do
  [ "$kind" = item ] || continue
  [ "$caption" = - ] && continue
  top=$(row_top "$caption")
  icon=$(colours "$shot" $((MENU_LEFT + ROW_LEFT + 2)) $((MENU_TOP + top + 2)) 16 16 | grep -vc " $FACE_COLOUR\$")
  case $caption in
  Options | Exit) [ "$icon" = 0 ] || e2e_fail "'$caption' shows an image ($icon pixels)" ;;
  *) [ "$icon" -ge 16 ] || e2e_fail "no icon in the cell of '$caption' (entry $index)" ;;
  esac
done <"$LAYOUT"

# The highlight bar under the pointer, moving with it.
highlighted() { # CAPTION: the right end of its row shows the bar
  local top
  top=$(row_top "$1")
  screenshot_without_tip "$E2E_WORK/hover.png" &&
    [ "$(count_colour "$E2E_WORK/hover.png" $((MENU_RIGHT - 12)) $((MENU_TOP + top + 2)) 6 16 "$HILITE_COLOUR")" = 96 ]
}
not_highlighted() { ! highlighted "$1"; }
# Two entries without a sub-menu (its arrow would stand where the bar is read).
first=$(awk -F'\t' '$1 == "item" && $2 == 1 { print $7 }' "$LAYOUT")
third=$(awk -F'\t' '$1 == "item" && $2 == 3 { print $7 }' "$LAYOUT")
xdotool mousemove $((MENU_LEFT + TEXT_LEFT + 30)) $((MENU_TOP + $(row_top "$first") + ROW_HEIGHT / 2))
e2e_wait 15 "the bar on '$first'" highlighted "$first"
not_highlighted "$third" || e2e_fail "'$third' is highlighted too"
xdotool mousemove $((MENU_LEFT + TEXT_LEFT + 30)) $((MENU_TOP + $(row_top "$third") + ROW_HEIGHT / 2))
e2e_wait 15 "the bar to move to '$third'" highlighted "$third"
not_highlighted "$first" || e2e_fail "the bar stayed on '$first'"

# --- Choosing entries ----------------------------------------------------------------

# By keyboard: no other item starts with "r".
tray_type_to_menu r
e2e_wait 15 "the menu to close after typing 'r'" tray_menu_gone
e2e_wait 30 "the recorder started from the Desktop" recorder_lines_at_least 1
check_desktop_launch 1

choose "$GREEK_CJK"
e2e_wait 30 "the recorder with the non-ANSI name" recorder_lines_at_least 2
check_desktop_launch 2

choose 'Tom && Jerry'
e2e_wait 30 "the shortcut's target" recorder_lines_at_least 3
[ "$(e2e_recorder_lines | sed -n 3p | cut -f 1)" = via-shortcut ] ||
  e2e_fail "the shortcut did not start its target: $(e2e_recorder_lines | sed -n 3p)"

options_visible() { e2e_window_visible TOptions 'Trelvix Options'; }
options_visible && e2e_fail "the options form shows before it was asked for"
choose 'Options'
e2e_wait 15 "the options form" options_visible

# Notepad keeps the desktop and its taskbar on the screen after trelvix.exe
# ends (started only now: until here the desktop beside the menus is bare).
"$WINE64" notepad </dev/null >"$E2E_WORK/notepad.log" 2>&1 &
track_pid $!
e2e_wait 30 "notepad's window" e2e_window_exists Notepad '*'
choose 'Exit'
e2e_wait 30 "trelvix.exe to end" e2e_trelvix_ended
e2e_wait 15 "the icon to leave the notification area" tray_icon_gone "$E2E_WORK/icon-gone.png"
echo "recorder: $(e2e_recorder_lines | tr '\t\n' '|;')"
e2e_pass
