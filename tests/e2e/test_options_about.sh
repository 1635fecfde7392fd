#!/usr/bin/env bash
# The About page, reached by a click on its tab, shows the program icon, the
# product, its version and the maker's links. A press on a link hands its
# target to the shell (the recorder stands in for the browser and the mail
# program); Escape hides the dialog, and the page stays for the next showing.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
source "$(dirname "$0")/options_lib.sh"
e2e_init "$@"
e2e_setup
# The build settings, handed down by CMake.
web=${TRELVIX_WEB_ADDRESS:?not set}
mail=${TRELVIX_MAIL_ADDRESS:?not set}
recorder=$(winepath_w "$E2E_RECORDER")
command="\"${recorder//\\/\\\\}\" \"%1\""
reg_import <<EOF_REG || e2e_fail "cannot register the recorder for links"
[HKEY_CLASSES_ROOT\\${web%%:*}\\shell\\open\\command]
@="${command//\"/\\\"}"

[HKEY_CLASSES_ROOT\\mailto\\shell\\open\\command]
@="${command//\"/\\\"}"
EOF_REG
e2e_start_trelvix
e2e_wait_main_window
e2e_find_tray_icon
options_open

options_click_page_tab 2
e2e_wait 10 "the About page" options_page_visible About
options_page_visible General && e2e_fail "the General page still shows"
e2e_screenshot options-about >/dev/null

# The links, where the description places them on the page.
read -r page_left page_top _ _ < <(options_child TTabSheet About)
recorder_lines_at_least() { [ "$(e2e_recorder_lines | grep -c .)" -ge "$1" ]; }
xdotool mousemove $((page_left + 60)) $((page_top + 78)) mousedown 1
e2e_wait 30 "the web link to reach the shell" recorder_lines_at_least 1
xdotool mouseup 1
click_at $((page_left + 60)) $((page_top + 118))
e2e_wait 30 "the mail link to reach the shell" recorder_lines_at_least 2
targets=$(e2e_recorder_lines | cut -f 1)
expected=$(printf '"%s"\n"mailto:%s"' "$web" "$mail")
[ "$targets" = "$expected" ] || e2e_fail "the shell was asked for: $targets"

options_visible || e2e_fail "a link closed the dialog"
xdotool key Escape
e2e_wait 15 "the dialog to hide after Escape" options_hidden
options_open
options_page_visible About || e2e_fail "the dialog did not keep its page"
e2e_stop_trelvix || e2e_fail "trelvix.exe did not end"
e2e_pass
