#!/usr/bin/env bash
# The menu demo driven with real keys and mouse: Alt alone then Right then
# Down drops the second menu right below its place on the bar, Left from the
# first place wraps round to the last; with a menu open, moving the mouse onto
# the neighbour's place switches to its menu and a click on the open menu's
# own place closes it; an item chosen by keyboard and one chosen by mouse each
# run their command (the demo shows it in its caption), and a shortcut does
# too; once the menus are closed, typed keys go to the document as usual.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/menudemo_lib.sh"
e2e_init "$@"
e2e_setup
demo_start
echo "form at $DEMO_LEFT,$DEMO_TOP-$DEMO_RIGHT,$DEMO_BOTTOM, caption '$(demo_caption)'"
demo_caption_is 'Menu demo' || e2e_fail "the caption is '$(demo_caption)', not 'Menu demo'"
demo_activate

# --- Keyboard: the places of the menus ------------------------------------------

# The first menu: Alt alone, then Down.
demo_keyboard_menu "the first menu after Alt, Down" Down
FIRST_LEFT=$MENU_LEFT
MENU_ROW_TOP=$MENU_TOP
echo "first menu: $MENU_LEFT,$MENU_TOP-$MENU_RIGHT,$MENU_BOTTOM"
[ "$MENU_TOP" -gt "$DEMO_TOP" ] && [ "$MENU_TOP" -lt $((DEMO_TOP + 80)) ] ||
  e2e_fail "the first menu opens at y $MENU_TOP, not below the bar of the form at $DEMO_TOP"
demo_leave_keyboard_menu

# The second: Alt alone, Right, Down; it opens right of the first, on the same row.
demo_keyboard_menu "the second menu after Alt, Right, Down" Right Down
SECOND_LEFT=$MENU_LEFT
echo "second menu: $MENU_LEFT,$MENU_TOP-$MENU_RIGHT,$MENU_BOTTOM"
[ "$MENU_TOP" = "$MENU_ROW_TOP" ] || e2e_fail "the second menu opens at y $MENU_TOP, the first at $MENU_ROW_TOP"
[ "$SECOND_LEFT" -gt "$FIRST_LEFT" ] || e2e_fail "the second menu opens at x $SECOND_LEFT, not right of the first ($FIRST_LEFT)"
# Where a bar of speed buttons stands in for the menu bar, right below the
# second button: the buttons are 6 pixels per caption character ("&File": 30).
BAR_RECT=$(e2e_wininfo children "$DEMO_CLASS" '*' | awk -F'\t' '$2 ~ /MenuBar97$/ && $4 == 1 { print $5; exit }')
if [ -n "$BAR_RECT" ]; then
  IFS=, read -r BAR_LEFT BAR_TOP BAR_RIGHT BAR_BOTTOM <<<"$BAR_RECT"
  [ "$FIRST_LEFT" = "$BAR_LEFT" ] || e2e_fail "the first menu is at x $FIRST_LEFT, its button at $BAR_LEFT"
  [ "$SECOND_LEFT" = $((BAR_LEFT + 30)) ] || e2e_fail "the second menu is at x $SECOND_LEFT, its button at $((BAR_LEFT + 30))"
fi
demo_leave_keyboard_menu

# Left from the first place wraps round to the last menu, the rightmost one.
# (The platform's own bar goes to the system menus first: only the bar of
# speed buttons is held to this.)
if [ -n "$BAR_RECT" ]; then
  demo_keyboard_menu "the last menu after Alt, Left, Down" Left Down
  LAST_LEFT=$MENU_LEFT
  echo "last menu: $MENU_LEFT,$MENU_TOP-$MENU_RIGHT,$MENU_BOTTOM"
  [ "$LAST_LEFT" = $((BAR_LEFT + 102)) ] || e2e_fail "Left from the first opened the menu at x $LAST_LEFT, not the last one's ($((BAR_LEFT + 102)))"
  demo_leave_keyboard_menu
else
  echo "no bar of speed buttons: the wrap of Left is not checked"
fi

# --- Mouse -------------------------------------------------------------------

# A point on the bar above each menu.
BAR_Y=$((MENU_ROW_TOP - 8))
xdotool mousemove $((FIRST_LEFT + 10)) "$BAR_Y" click 1
e2e_wait 15 "the first menu after a click on its place" demo_menu_at "$FIRST_LEFT"
# Moving onto the neighbour switches to its menu.
xdotool mousemove $((SECOND_LEFT + 10)) "$BAR_Y"
e2e_wait 15 "the second menu after moving onto its place" demo_menu_at "$SECOND_LEFT"
# A click on the open menu's own place closes it, and it stays closed.
xdotool click 1
e2e_wait 15 "the menu to close after a click on its own place" demo_menu_closed
sleep 1
demo_menu_closed || e2e_fail "the menu opened again after the click on its own place"

# An item chosen by mouse: the first row of the second menu, "Undo".
xdotool mousemove $((SECOND_LEFT + 10)) "$BAR_Y" click 1
e2e_wait 15 "the second menu" demo_menu_at "$SECOND_LEFT"
read -r MENU_LEFT MENU_TOP MENU_RIGHT MENU_BOTTOM < <(demo_menu_rect)
click_at $((MENU_LEFT + 40)) $((MENU_TOP + 10))
e2e_wait 15 "the command chosen by mouse" demo_caption_is 'Menu demo - Undo'
demo_menu_closed || e2e_fail "the menu stays open after the choice"

# An item chosen by keyboard: Alt, Down opens the first menu; "o" is Open's key.
demo_activate
demo_keyboard_menu "the first menu" Down
[ "$MENU_LEFT" = "$FIRST_LEFT" ] || e2e_fail "Alt, Down opened the menu at x $MENU_LEFT, not the first one"
xdotool key o
e2e_wait 15 "the command chosen by keyboard" demo_caption_is 'Menu demo - Open'
e2e_wait 15 "the menu to close" demo_menu_closed

# A bar of speed buttons stays in its keyboard mode after its menu closed
# (with the focus): the menu key alone ends the mode.
if [ -n "$BAR_RECT" ]; then
  sleep 0.3
  xdotool key alt
fi

# A shortcut: Ctrl+N opens a second document.
xdotool key ctrl+n
e2e_wait 15 "the second document after Ctrl+N" demo_document_count_is 2
e2e_wait 15 "the caption naming it" demo_caption_is 'Menu demo - Document 2'

# The Window menu lists the documents ("1 Document 1", "2 Document 2"):
# choosing the first by its number brings it to the top.
top_document() { e2e_wininfo children "$DEMO_CLASS" '*' | awk -F'\t' '$2 == "TDocumentForm" { print $3; exit }'; }
top_document_is() { [ "$(top_document)" = "$1" ]; }
[ "$(top_document)" = 'Document 2' ] || e2e_fail "the new document is not on top: '$(top_document)'"
demo_keyboard_menu "the Window menu after Alt, Right, Right, Down" Right Right Down
xdotool key 1
e2e_wait 15 "the Window menu to close after typing 1" demo_menu_closed
e2e_wait 15 "the first document on top" top_document_is 'Document 1'
if [ -n "$BAR_RECT" ]; then
  sleep 0.3
  xdotool key alt
fi

# Keys go to the window as usual: into the second document's edit box, once
# clicked.
IFS=, read -r doc_left doc_top doc_right doc_bottom <<<"$(e2e_wininfo children "$DEMO_CLASS" '*' |
  awk -F'\t' '$2 == "TDocumentForm" && $3 == "Document 2" { print $5; exit }')"
edit_rect=$(e2e_wininfo children "$DEMO_CLASS" '*' | awk -F'\t' -v l="$doc_left" -v t="$doc_top" -v r="$doc_right" -v b="$doc_bottom" \
  '$2 == "Edit" && $4 == 1 { split($5, e, ","); if (e[1] >= l && e[2] >= t && e[3] <= r && e[4] <= b) { print $5; exit } }')
[ -n "$edit_rect" ] || e2e_fail "no edit box in Document 2"
IFS=, read -r edit_left edit_top edit_right edit_bottom <<<"$edit_rect"
click_at $(((edit_left + edit_right) / 2)) $(((edit_top + edit_bottom) / 2))
sleep 0.3
xdotool type --delay 50 abc
edit_has_abc() { demo_edit_texts | grep -qx abc; }
e2e_wait 15 "the typed text in the document" edit_has_abc
demo_menu_closed || e2e_fail "typing opened a menu"

e2e_stop_trelvix_form() { e2e_wininfo close "$DEMO_CLASS" '*' >/dev/null && wait_until 30 "menudemo.exe to end" e2e_trelvix_ended; }
e2e_stop_trelvix_form || e2e_fail "menudemo.exe did not end when its form was closed"
e2e_pass
