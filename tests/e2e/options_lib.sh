# Helpers of the options dialog's end-to-end tests (sourced after lib.sh and
# tray_lib.sh): opening the dialog, finding its controls on the screen,
# reading its edit box and the stored settings.

OPTIONS_CLASS=TOptions
OPTIONS_CAPTION='Trelvix Options'
SETTINGS_KEY='HKEY_CURRENT_USER\Software\Quorvane\Trelvix'

options_visible() { e2e_window_visible "$OPTIONS_CLASS" "$OPTIONS_CAPTION"; }
options_hidden() { ! options_visible; }

# options_open: "Options" from the tray menu; waits for the dialog.
options_open() {
  tray_choose_options
  e2e_wait 15 "the options dialog" options_visible
}

# options_rect: "left top right bottom" of the dialog window.
options_rect() { e2e_window_field "$OPTIONS_CLASS" "$OPTIONS_CAPTION" 5 | tr ',' ' '; }

# options_child CLASS CAPTION: "left top right bottom" of the dialog's visible
# child window of that class and caption.
options_child() {
  e2e_wininfo children "$OPTIONS_CLASS" "$OPTIONS_CAPTION" |
    awk -F'\t' -v class="$1" -v caption="$2" '$2 == class && $3 == caption && $4 == 1 { print $5; exit }' |
    tr ',' ' '
}

# options_click CLASS CAPTION: a click in the middle of that child window.
options_click() {
  local left top right bottom
  read -r left top right bottom < <(options_child "$1" "$2")
  [ -n "$bottom" ] || e2e_fail "no visible $1 '$2' in the options dialog"
  click_at $(((left + right) / 2)) $(((top + bottom) / 2))
}

# options_click_page_tab INDEX: a click on the tab of page INDEX (from 0).
options_click_page_tab() {
  local left top right bottom shot=$E2E_WORK/tabs.png x y
  read -r left top right bottom < <(options_child SysTabControl32 '')
  [ -n "$bottom" ] || e2e_fail "no page control in the options dialog"
  screenshot "$shot" || e2e_fail "cannot take a screenshot"
  read -r x y < <(tab_point "$shot" "$left" "$top" "$right" "$1")
  [ -n "$y" ] || e2e_fail "cannot find the tab of page $1 on $shot"
  click_at "$x" "$y"
}

# options_page_visible CAPTION: the tab sheet of that caption shows.
options_page_visible() { [ -n "$(options_child TTabSheet "$1")" ]; }

# The text of the dialog's edit box.
options_edit_text() { e2e_wininfo text "$OPTIONS_CLASS" "$OPTIONS_CAPTION" Edit | tr -d '\r'; }

# settings_value NAME: the stored launcher setting.
settings_value() { e2e_reg_value "$SETTINGS_KEY" "$1"; }
