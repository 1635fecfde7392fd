#!/usr/bin/env bash
# The menu demo driven with real keys and mouse on its bar of menu speed
# buttons: Alt alone then Down drops the first menu and Alt, Right, Down the
# second, each right below its button; Left from the first button wraps round
# to the last; Alt with a button's letter drops its menu, and Right and Left
# switch between open menus, except that on an item with a sub-menu Right
# opens the sub-menu and Left closes it again; with a menu open, moving the mouse onto the
# neighbour's button switches to its menu and a click on the open menu's own
# button closes it; an item chosen by mouse and one chosen by keyboard each
# run their command (the demo shows it in its caption), a shortcut does too,
# and a document is chosen from the Window menu by its number; once the menus
# are closed, typed keys go to the document as usual.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/menudemo_lib.sh"
e2e_init "$@"
e2e_setup
demo_start
echo "form at $DEMO_LEFT,$DEMO_TOP-$DEMO_RIGHT,$DEMO_BOTTOM, bar at $BAR_LEFT,$BAR_TOP-$BAR_RIGHT,$BAR_BOTTOM"
demo_caption_is 'Menu demo' || e2e_fail "the caption is '$(demo_caption)', not 'Menu demo'"

# check_below_button OFFSET WHAT: the open drop-down hangs from the button at
# OFFSET: left-aligned with it, its top at the button's bottom (the buttons
# fill the bar's height at most).
check_below_button() {
  [ "$MENU_LEFT" = $((BAR_LEFT + $1)) ] || e2e_fail "$2 opens at x $MENU_LEFT, its button is at $((BAR_LEFT + $1))"
  [ "$MENU_TOP" -gt "$BAR_TOP" ] && [ "$MENU_TOP" -le "$BAR_BOTTOM" ] ||
    e2e_fail "$2 opens at y $MENU_TOP, not at the bottom of its button (bar $BAR_TOP-$BAR_BOTTOM)"
}

# --- Keyboard ----------------------------------------------------------------

demo_activate
demo_keyboard_menu "the first menu after Alt, Down" Down
echo "first menu: $MENU_LEFT,$MENU_TOP-$MENU_RIGHT,$MENU_BOTTOM"
check_below_button "$BUTTON_FILE" "the first menu"
# Drawn whole (with its titled separator) without an error report.
sleep 1
error_shown() { e2e_wininfo find '#32770' 'Menu demo' | cut -f 4 | grep -qx 1; }
error_shown && e2e_fail "an error report shows after the first menu opened"
demo_escape_menu
demo_leave_keyboard_mode

demo_keyboard_menu "the second menu after Alt, Right, Down" Right Down
echo "second menu: $MENU_LEFT,$MENU_TOP-$MENU_RIGHT,$MENU_BOTTOM"
check_below_button "$BUTTON_EDIT" "the second menu"
demo_escape_menu
demo_leave_keyboard_mode

demo_keyboard_menu "the last menu after Alt, Left, Down" Left Down
echo "last menu: $MENU_LEFT,$MENU_TOP-$MENU_RIGHT,$MENU_BOTTOM"
check_below_button "$BUTTON_HELP" "Left from the first button: the menu"
demo_escape_menu
demo_leave_keyboard_mode

# Alt with a button's underlined letter drops its menu.
demo_activate
xdotool key alt+w
demo_wait_menu "the Window menu after Alt+W"
check_below_button "$BUTTON_WINDOW" "Alt+W: the menu"
# While it is open, Right switches to the next button's menu, Left back.
demo_menu_key Right "the Help menu after Right" demo_menu_at $((BAR_LEFT + BUTTON_HELP))
demo_wait_menu "the Help menu"
demo_menu_key Left "the Window menu after Left" demo_menu_at $((BAR_LEFT + BUTTON_WINDOW))
demo_wait_menu "the Window menu"
demo_escape_menu

# On an item with a sub-menu Right opens the sub-menu, as on a menu bar,
# instead of switching buttons, and Left closes it again.
demo_activate
xdotool key alt+e
demo_wait_menu "the Edit menu after Alt+E"
check_below_button "$BUTTON_EDIT" "Alt+E: the menu"
# The pointer on the first row (Undo); Up twice goes round to "Paste special".
xdotool mousemove $(((MENU_LEFT + MENU_RIGHT) / 2)) $((MENU_TOP + 10))
sleep 0.3
for key in Up Up Right; do
  xdotool key "$key"
  sleep 0.2
done
e2e_wait 15 "the sub-menu after Right on Paste special" demo_menu_count_is 2
demo_menu_shown_at $((BAR_LEFT + BUTTON_EDIT)) || e2e_fail "Right on an item with a sub-menu closed the Edit menu"
xdotool key Left
e2e_wait 15 "the sub-menu to close after Left" demo_menu_count_is 1
sleep 0.5
demo_menu_count_is 1 && demo_menu_at $((BAR_LEFT + BUTTON_EDIT)) ||
  e2e_fail "Left in the sub-menu did not go back to the Edit menu: menu at '$(demo_menu_rect)'"
# The sub-menu's items run their commands.
xdotool key Right
e2e_wait 15 "the sub-menu again after Right" demo_menu_count_is 2
xdotool key Return
e2e_wait 15 "the sub-menu's first item chosen by Enter" demo_caption_is 'Menu demo - Text'
e2e_wait 15 "the menus to close after the choice" demo_menu_closed

# --- Mouse -------------------------------------------------------------------

read -r x y < <(demo_button_point "$BUTTON_FILE")
click_at "$x" "$y"
e2e_wait 15 "the first menu after a click on its button" demo_menu_at $((BAR_LEFT + BUTTON_FILE))
# Moving onto the neighbour switches to its menu.
read -r x y < <(demo_button_point "$BUTTON_EDIT")
xdotool mousemove "$x" "$y"
e2e_wait 15 "the second menu after moving onto its button" demo_menu_at $((BAR_LEFT + BUTTON_EDIT))
# A click on the open menu's own button closes it, and it stays closed.
sleep 0.3
xdotool click 1
e2e_wait 15 "the menu to close after a click on its own button" demo_menu_closed
sleep 1
demo_menu_closed || e2e_fail "the menu opened again after the click on its own button"

# An item chosen by mouse: the first row of the second menu, "Undo".
click_at "$x" "$y"
e2e_wait 15 "the second menu" demo_menu_at $((BAR_LEFT + BUTTON_EDIT))
read -r MENU_LEFT MENU_TOP MENU_RIGHT MENU_BOTTOM < <(demo_menu_rect)
xdotool mousemove $((MENU_LEFT + 40)) $((MENU_TOP + 10))
sleep 0.3
xdotool click 1
e2e_wait 15 "the command chosen by mouse" demo_caption_is 'Menu demo - Undo'
e2e_wait 15 "the menu to close after the choice" demo_menu_closed

# An item chosen by keyboard: Alt, Down opens the first menu; "o" is Open's key.
demo_activate
demo_keyboard_menu "the first menu" Down
demo_menu_key o "the command chosen by keyboard" demo_caption_is 'Menu demo - Open'
e2e_wait 15 "the menu to close" demo_menu_closed
demo_leave_keyboard_mode

# A shortcut: Ctrl+N opens a second document, on top.
xdotool key ctrl+n
e2e_wait 15 "the second document after Ctrl+N" demo_document_count_is 2
e2e_wait 15 "the caption naming it" demo_caption_is 'Menu demo - Document 2'
demo_top_document_is 'Document 2' || e2e_fail "the new document is not on top: '$(demo_top_document)'"

# The Window menu lists the documents ("1 Document 1", "2 Document 2"):
# choosing the first by its number brings it to the top.
demo_keyboard_menu "the Window menu after Alt, Right, Right, Down" Right Right Down
check_below_button "$BUTTON_WINDOW" "the Window menu"
demo_menu_key 1 "the first document on top after typing 1" demo_top_document_is 'Document 1'
e2e_wait 15 "the Window menu to close" demo_menu_closed
demo_leave_keyboard_mode

# Keys go to the window as usual: into the top document's edit box, once
# clicked.
IFS=, read -r doc_left doc_top doc_right doc_bottom <<<"$(demo_documents | head -n 1 | cut -f 5)"
edit_rect=$(e2e_wininfo children "$DEMO_CLASS" '*' | awk -F'\t' -v l="$doc_left" -v t="$doc_top" -v r="$doc_right" -v b="$doc_bottom" \
  '$2 == "Edit" && $4 == 1 { split($5, e, ","); if (e[1] >= l && e[2] >= t && e[3] <= r && e[4] <= b) { print $5; exit } }')
[ -n "$edit_rect" ] || e2e_fail "no edit box in the top document"
IFS=, read -r edit_left edit_top edit_right edit_bottom <<<"$edit_rect"
click_at $(((edit_left + edit_right) / 2)) $(((edit_top + edit_bottom) / 2))
sleep 0.3
xdotool type --delay 50 abc
edit_has_abc() { demo_edit_texts | grep -qx abc; }
e2e_wait 15 "the typed text in the document" edit_has_abc
demo_menu_closed || e2e_fail "typing opened a menu"

e2e_wininfo close "$DEMO_CLASS" '*' >/dev/null || e2e_fail "cannot close the demo's form"
e2e_wait 30 "menudemo.exe to end" e2e_trelvix_ended
e2e_pass
