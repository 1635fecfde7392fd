# Helpers of the menu demo's end-to-end tests (sourced after lib.sh; the tests
# get menudemo.exe where the others get trelvix.exe).
#
# The demo's MDI parent form (class TMenuDemoForm) shows each command it runs
# in its caption: "Menu demo - Open". Its menu bar is hidden; a bar of menu
# speed buttons (class TCustomMenuBar97) stands in for it, one button per
# drop-down, 6 pixels per character of the caption: "&File" 0-30, "&Edit"
# 30-60, "&Window" 60-102, "&Help" 102-132.
#
# Keys for a drop-down of a button (TrackPopupMenu) are typed with the
# pointer on it, as under Wine's desktop without a window manager keys reach
# a popup menu only then; keys for the form follow a click on its caption.

DEMO_CLASS=TMenuDemoForm
BUTTON_FILE=0
BUTTON_EDIT=30
BUTTON_WINDOW=60
BUTTON_HELP=102

demo_caption() { e2e_window_field "$DEMO_CLASS" '*' 3; }
demo_caption_is() { [ "$(demo_caption)" = "$1" ]; }
demo_shown() { e2e_window_visible "$DEMO_CLASS" '*'; }

# demo_start: starts menudemo.exe, waits for its form, its bar and its first
# document, and sets DEMO_LEFT DEMO_TOP DEMO_RIGHT DEMO_BOTTOM and BAR_LEFT
# BAR_TOP BAR_RIGHT BAR_BOTTOM (screen coordinates).
demo_start() {
  e2e_start_trelvix
  e2e_wait 30 "the demo's form" demo_shown
  e2e_wait 15 "the first document" demo_document_count_is 1
  IFS=, read -r DEMO_LEFT DEMO_TOP DEMO_RIGHT DEMO_BOTTOM <<<"$(e2e_window_field "$DEMO_CLASS" '*' 5)"
  local bar
  bar=$(e2e_wininfo children "$DEMO_CLASS" '*' | awk -F'\t' '$2 == "TCustomMenuBar97" && $4 == 1 { print $5; exit }')
  [ -n "$bar" ] || e2e_fail "the demo shows no menu bar of speed buttons"
  IFS=, read -r BAR_LEFT BAR_TOP BAR_RIGHT BAR_BOTTOM <<<"$bar"
}

# demo_button_point OFFSET: "x y" inside the button that starts OFFSET pixels
# from the bar's left edge.
demo_button_point() { echo "$((BAR_LEFT + $1 + 10)) $(((BAR_TOP + BAR_BOTTOM) / 2))"; }

# The documents' edit boxes, one text per line.
demo_edit_texts() { e2e_wininfo text "$DEMO_CLASS" '*' Edit | tr -d '\r'; }
demo_documents() { e2e_wininfo children "$DEMO_CLASS" '*' | awk -F'\t' '$2 == "TDocumentForm"'; }
demo_document_count_is() { [ "$(demo_documents | wc -l)" = "$1" ]; }
# The document on top (the platform lists the client's children top first).
demo_top_document() { demo_documents | head -n 1 | cut -f 3; }
demo_top_document_is() { [ "$(demo_top_document)" = "$1" ]; }

# demo_activate: a click on the form's caption makes it the active window.
demo_activate() {
  click_at $(((DEMO_LEFT + DEMO_RIGHT) / 2)) $((DEMO_TOP + 8))
  sleep 0.3
}

# The visible drop-down menu: "left top right bottom", empty when none shows.
demo_menu_rect() {
  e2e_wininfo find '#32768' '*' | awk -F'\t' '$4 == 1 { print $5; exit }' | tr ',' ' '
}
demo_menu_open() { [ -n "$(demo_menu_rect)" ]; }
demo_menu_closed() { [ -z "$(demo_menu_rect)" ]; }
# demo_menu_at LEFT: a drop-down shows with its left edge at LEFT.
demo_menu_at() { [ "$(demo_menu_rect | cut -d' ' -f1)" = "$1" ]; }
# The visible menu windows (a drop-down and the sub-menus open from it), and
# whether one of them has its left edge at LEFT.
demo_menu_count_is() { [ "$(e2e_wininfo find '#32768' '*' | awk -F'\t' '$4 == 1' | wc -l)" = "$1" ]; }
demo_menu_shown_at() { e2e_wininfo find '#32768' '*' | awk -F'\t' -v l="$1" '$4 == 1 { split($5, r, ","); if (r[1] == l) f = 1 } END { exit !f }'; }

# demo_wait_menu DESCRIPTION: waits for a drop-down and sets MENU_LEFT
# MENU_TOP MENU_RIGHT MENU_BOTTOM.
demo_wait_menu() {
  e2e_wait 15 "$1" demo_menu_open
  read -r MENU_LEFT MENU_TOP MENU_RIGHT MENU_BOTTOM < <(demo_menu_rect)
}

# demo_point_at_menu: the pointer onto the open drop-down's last row.
demo_point_at_menu() {
  xdotool mousemove $(((MENU_LEFT + MENU_RIGHT) / 2)) $((MENU_BOTTOM - 6))
  sleep 0.3
}

# demo_menu_key KEY DESCRIPTION COMMAND...: types KEY to the open drop-down
# and waits until COMMAND holds.
demo_menu_key() {
  local key=$1 description=$2
  shift 2
  demo_point_at_menu
  xdotool key "$key"
  e2e_wait 15 "$description" "$@"
}

# demo_keyboard_menu DESCRIPTION KEY...: the menu key alone (the bar's
# keyboard mode), then the keys (Right, Down, ...); waits for the drop-down.
demo_keyboard_menu() {
  local description=$1 key
  shift
  xdotool key alt
  for key in "$@"; do
    sleep 0.3
    xdotool key "$key"
  done
  demo_wait_menu "$description"
}

# demo_leave_keyboard_mode: the bar stays in its keyboard mode after its
# drop-down closed; the menu key alone, typed to the form, ends it.
demo_leave_keyboard_mode() {
  demo_activate
  xdotool key alt
  sleep 0.3
}

# demo_escape_menu: Escape closes the open drop-down.
demo_escape_menu() { demo_menu_key Escape "the drop-down to close after Escape" demo_menu_closed; }
