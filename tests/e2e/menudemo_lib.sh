# Helpers of the menu demo's end-to-end tests (sourced after lib.sh; the tests
# get menudemo.exe where the others get trelvix.exe).
#
# The demo's MDI parent form (class TMenuDemoForm) shows each command it runs
# in its caption: "Menu demo - Open". Its menu bar is either the platform's or
# a bar of menu speed buttons that stands in for it; the tests find the menus'
# places from the drop-downs themselves, so they hold for both.

DEMO_CLASS=TMenuDemoForm

demo_caption() { e2e_window_field "$DEMO_CLASS" '*' 3; }
demo_caption_is() { [ "$(demo_caption)" = "$1" ]; }
demo_shown() { e2e_window_visible "$DEMO_CLASS" '*'; }

# demo_start: starts menudemo.exe, waits for its form and its first document,
# and sets DEMO_LEFT DEMO_TOP DEMO_RIGHT DEMO_BOTTOM.
demo_start() {
  e2e_start_trelvix
  e2e_wait 30 "the demo's form" demo_shown
  e2e_wait 15 "the first document" demo_document_count_is 1
  IFS=, read -r DEMO_LEFT DEMO_TOP DEMO_RIGHT DEMO_BOTTOM <<<"$(e2e_window_field "$DEMO_CLASS" '*' 5)"
}

# The documents' edit boxes, one text per line.
demo_edit_texts() { e2e_wininfo text "$DEMO_CLASS" '*' Edit | tr -d '\r'; }
demo_document_count_is() { [ "$(e2e_wininfo children "$DEMO_CLASS" '*' | awk -F'\t' '$2 == "TDocumentForm"' | wc -l)" = "$1" ]; }

# demo_activate: a click on the form's caption makes it the active window, so
# that typed keys reach it and its menus (under Wine they go where X's focus
# is, which may be the desktop window).
demo_activate() {
  click_at $(((DEMO_LEFT + DEMO_RIGHT) / 2)) $((DEMO_TOP + 8))
}

# The visible drop-down menu: "left top right bottom", empty when none shows.
demo_menu_rect() {
  e2e_wininfo find '#32768' '*' | awk -F'\t' '$4 == 1 { print $5; exit }' | tr ',' ' '
}
demo_menu_open() { [ -n "$(demo_menu_rect)" ]; }
demo_menu_closed() { [ -z "$(demo_menu_rect)" ]; }
# demo_menu_at LEFT: a drop-down shows with its left edge at LEFT.
demo_menu_at() { [ "$(demo_menu_rect | cut -d' ' -f1)" = "$1" ]; }

# demo_wait_menu DESCRIPTION: waits for a drop-down and sets MENU_LEFT
# MENU_TOP MENU_RIGHT MENU_BOTTOM.
demo_wait_menu() {
  e2e_wait 15 "$1" demo_menu_open
  read -r MENU_LEFT MENU_TOP MENU_RIGHT MENU_BOTTOM < <(demo_menu_rect)
}

# demo_keyboard_menu DESCRIPTION KEY...: the menu key alone, then the keys
# (Right, Down, ...); waits for the drop-down and sets MENU_LEFT MENU_TOP
# MENU_RIGHT MENU_BOTTOM.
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

# demo_leave_keyboard_menu: Escape closes the drop-down, which leaves the bar
# in its keyboard mode (a highlighted place, on either kind of bar); the menu
# key alone then ends that mode.
demo_leave_keyboard_menu() {
  xdotool key Escape
  e2e_wait 15 "the drop-down to close after Escape" demo_menu_closed
  sleep 0.3
  xdotool key alt
  sleep 0.3
}
