# Shared shell functions for running Trelvix under Wine on an X server:
# Xvfb, Wine prefixes, the Wine server, a Wine desktop, screenshots and the
# notification-area icon. Sourced by scripts/test, scripts/run and tests/e2e/lib.sh.
#
# Everything started here is remembered by PID and stopped by stop_tracked
# (the callers install it as an EXIT trap); nothing is ever killed by name.

WINE64=${TRELVIX_WINE64:-/usr/lib/wine/wine64}
WINE32=${TRELVIX_WINE32:-/usr/lib/wine/wine}
if [ -z "${WINESERVER:-}" ]; then
  if [ -x /usr/lib/wine/wineserver64 ]; then WINESERVER=/usr/lib/wine/wineserver64; else WINESERVER=wineserver; fi
fi
WINE_FONTS_DIR=/usr/share/wine/fonts
if [ -x /usr/bin/convert ]; then CONVERT=/usr/bin/convert; else CONVERT=convert; fi

# The Wine desktop fills the whole screen; the taskbar is its bottom strip.
SCREEN_WIDTH=1024
SCREEN_HEIGHT=768
TASKBAR_HEIGHT=20
# Notification-area icons sit at the right end of the taskbar.
TRAY_SEARCH_WIDTH=240
TRAY_ICON_MIN_WIDTH=8

TRACKED_PIDS=()

log() { echo "${LOG_TAG:-trelvix}: $*" >&2; }

track_pid() { TRACKED_PIDS+=("$1"); }

# stop_pid PID [GRACE_SECONDS]: TERM, then KILL if it is still there after the grace time.
stop_pid() {
  local pid=$1 grace=${2:-5} waited=0
  kill -0 "$pid" 2>/dev/null || return 0
  kill "$pid" 2>/dev/null || true
  while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt $((grace * 10)) ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  if kill -0 "$pid" 2>/dev/null; then kill -9 "$pid" 2>/dev/null || true; fi
  wait "$pid" 2>/dev/null || true
}

# Stops what this shell started, last started first.
stop_tracked() {
  local i
  for ((i = ${#TRACKED_PIDS[@]} - 1; i >= 0; i--)); do stop_pid "${TRACKED_PIDS[i]}"; done
  TRACKED_PIDS=()
}

# wait_until SECONDS DESCRIPTION COMMAND...: polls COMMAND until it succeeds or the
# deadline passes (then logs DESCRIPTION and returns 1).
wait_until() {
  local seconds=$1 description=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      log "timed out after ${seconds}s waiting for: $description"
      return 1
    fi
    sleep 0.2
  done
}

# A process that has ended but is not yet reaped by its parent (a zombie; Wine
# does not reap the Unix processes of the programs it starts) counts as gone.
pid_alive() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}
pid_gone() { ! pid_alive "$1"; }

# --- X server ---------------------------------------------------------------

display_free() {
  [ ! -e "/tmp/.X$1-lock" ] && [ ! -e "/tmp/.X11-unix/X$1" ]
}

x_ready() { xdpyinfo -display ":$1" >/dev/null 2>&1; }

# start_xvfb [FIRST_NUMBER]: starts Xvfb on the first free display from FIRST_NUMBER
# and exports DISPLAY. Sets XVFB_PID.
start_xvfb() {
  local number=${1:-${TRELVIX_DISPLAY_BASE:-90}} last attempt
  last=$((number + 100))
  for ((attempt = number; attempt < last; attempt++)); do
    display_free "$attempt" || continue
    Xvfb ":$attempt" -screen 0 "${SCREEN_WIDTH}x${SCREEN_HEIGHT}x24" -nolisten tcp \
      </dev/null >/dev/null 2>&1 &
    XVFB_PID=$!
    track_pid "$XVFB_PID"
    # Another server may have taken the number between the check and the start.
    if wait_until 10 "Xvfb on :$attempt" xvfb_settled "$attempt" && pid_alive "$XVFB_PID"; then
      export DISPLAY=":$attempt"
      log "Xvfb on $DISPLAY (pid $XVFB_PID)"
      return 0
    fi
    stop_pid "$XVFB_PID"
  done
  log "no free X display found from :$number"
  return 1
}

# Xvfb answers, or has given up.
xvfb_settled() { x_ready "$1" || ! pid_alive "$XVFB_PID"; }

# --- Wine prefixes ------------------------------------------------------------

# wine_env PREFIX: quiet Wine, no Mono/Gecko prompts, no menu entries on the host,
# and no debugger for a program that crashes: Wine's winedbg keeps the program's
# output pipes open (under qemu until it is killed), so a crash would end a test
# by its timeout instead of at once with its message.
wine_env() {
  export WINEPREFIX=$1
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winedbg.exe=d"
}

# Runs a Wine program whose output nobody reads; detached from our pipes because
# the Wine services it may start would inherit them and outlive it.
wine_quiet() { "$WINE64" "$@" </dev/null >/dev/null 2>&1; }

# reg_import: imports the .reg text on stdin into the current prefix.
reg_import() {
  local file
  file=$(mktemp --suffix=.reg)
  { printf 'Windows Registry Editor Version 5.00\r\n\r\n'; sed 's/$/\r/'; } >"$file"
  wine_quiet regedit /S "$(winepath_w "$file")"
  local rc=$?
  rm -f "$file"
  return $rc
}

# set_display_scale DPI: the display scale of the current prefix's user, in
# dots per inch (96 is 100 %). Wine reads it when its server starts: call it
# with the server running, then stop the server.
set_display_scale() {
  "$WINE64" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
    </dev/null >/dev/null 2>&1
}

# set_colour_modes APPS WINDOWS: the app mode and the Windows mode of the
# current prefix's user, each "light" or "dark" (the REG_DWORD values
# AppsUseLightTheme and SystemUsesLightTheme, 1 and 0). Read by Trelvix each
# time a menu opens; a running program takes a change once it is announced
# (wininfo settingchange ImmersiveColorSet).
set_colour_modes() {
  local name light mode
  for name in AppsUseLightTheme:$1 SystemUsesLightTheme:$2; do
    mode=${name#*:}
    light=1
    [ "$mode" = dark ] && light=0
    "$WINE64" reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize' \
      /v "${name%%:*}" /t REG_DWORD /d "$light" /f </dev/null >/dev/null 2>&1 || return 1
  done
}

# reg_values KEY: prints "NAME<TAB>DATA" for each value of a key in the current
# prefix's registry (REG_SZ data as it stands, REG_DWORD as 0x...); fails when
# the key is absent.
reg_values() {
  local output
  output=$("$WINE64" reg query "$1" </dev/null 2>/dev/null) || return 1
  printf '%s\n' "$output" | tr -d '\r' |
    sed -n 's/^    \(.*\)    REG_[A-Z_]*    \(.*\)$/\1\t\2/p; s/^    \(.*\)    REG_[A-Z_]*$/\1\t/p'
}

# reg_value KEY NAME: prints the data of one value; fails when it is absent.
reg_value() {
  local output
  output=$("$WINE64" reg query "$1" /v "$2" </dev/null 2>/dev/null) || return 1
  printf '%s\n' "$output" | tr -d '\r' | NAME=$2 awk '
    BEGIN { name = ENVIRON["NAME"] }
    index($0, "    " name "    REG_") == 1 {
      rest = substr($0, length(name) + 9)
      sub(/^REG_[A-Z_]+    /, "", rest)
      print rest
      found = 1
    }
    END { exit !found }'
}

# reg_key_exists KEY: the key is in the current prefix's registry.
reg_key_exists() { "$WINE64" reg query "$1" </dev/null >/dev/null 2>&1; }

# winepath_w UNIX_PATH: the Windows path of a Unix path (through drive Z:).
winepath_w() {
  local path
  path=$(readlink -m "$1")
  printf 'Z:%s' "${path//\//\\}"
}

# set_wine_desktop NAME: Wine programs started in this prefix run on the desktop
# NAME, so helpers see and reach the windows of a program on that desktop.
set_wine_desktop() {
  reg_import <<EOF
[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]
"Desktop"="$1"

[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]
"$1"="${SCREEN_WIDTH}x${SCREEN_HEIGHT}"
EOF
}

# The user folders of a new prefix link to the Unix home folder; real folders
# keep a run from listing or changing the home folder.
isolate_user_folders() {
  local dir link
  for dir in "$WINEPREFIX"/drive_c/users/*/; do
    for link in Desktop Documents Downloads Music Pictures Videos Templates; do
      if [ -L "$dir$link" ]; then
        rm -f "$dir$link"
        mkdir -p "$dir$link"
      fi
    done
  done
}

# make_prefix DIR [MODE [ARCH]]: a new prefix, ARCH win64 (the default) or
# win32, with Wine's own fonts installed and Arial mapped to Liberation Sans;
# MODE "isolated" gives it user folders apart from the home folder. Leaves
# WINEPREFIX set to DIR and the prefix's server stopped. A 32-bit prefix runs
# only 32-bit programs, Wine's own too: its callers set WINE64 to the 32-bit
# loader.
make_prefix() {
  local dir=$1 mode=${2:-} arch=${3:-win64}
  rm -rf "$dir"
  mkdir -p "$(dirname "$dir")"
  wine_env "$dir"
  log "creating Wine prefix $dir"
  # Now and then Wine's first start in a new prefix fails at once; one more
  # try in a clean folder has always succeeded.
  if ! WINEARCH=$arch wine_quiet wineboot -i; then
    log "wineboot failed for $dir; trying once more"
    WINEPREFIX=$dir "$WINESERVER" -k >/dev/null 2>&1 || true
    rm -rf "$dir"
    mkdir -p "$(dirname "$dir")"
    if ! WINEARCH=$arch wine_quiet wineboot -i; then
      log "wineboot failed for $dir"
      return 1
    fi
  fi
  mkdir -p "$dir/drive_c/windows/Fonts"
  if compgen -G "$WINE_FONTS_DIR/*" >/dev/null; then
    cp "$WINE_FONTS_DIR"/* "$dir/drive_c/windows/Fonts/"
  else
    log "warning: $WINE_FONTS_DIR is empty (package fonts-wine missing?)"
  fi
  reg_import <<'EOF'
[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Arial"="Liberation Sans"
EOF
  [ "$mode" = isolated ] && isolate_user_folders
  stop_wine_server
}

# clone_prefix TEMPLATE DIR: a cheap copy of a stopped prefix. Files are hard links
# except the registry, which Wine rewrites, and the user folders, which tests fill.
clone_prefix() {
  local template=$1 dir=$2
  rm -rf "$dir"
  mkdir -p "$(dirname "$dir")"
  cp -al "$template" "$dir"
  local file
  for file in "$dir"/*.reg; do
    rm -f "$file"
    cp "$template/$(basename "$file")" "$file"
  done
  rm -rf "$dir/drive_c/users"
  cp -a "$template/drive_c/users" "$dir/drive_c/users"
  wine_env "$dir"
}

# --- Wine server ---------------------------------------------------------------

# Starts a persistent server and the Wine services with their output detached, so
# that no later Wine process leaves services holding a pipe that a caller reads.
start_wine_server() {
  "$WINESERVER" -p </dev/null >/dev/null 2>&1
  wine_quiet cmd /c exit
}

# Ends every Wine process of the current prefix and waits for the server to go.
stop_wine_server() {
  "$WINESERVER" -k </dev/null >/dev/null 2>&1 || true
  "$WINESERVER" -w </dev/null >/dev/null 2>&1 || true
}

# wine_pids_of PROGRAM: the Unix PIDs of the processes of the current prefix that
# run PROGRAM (an .exe name such as trelvix.exe). A Windows process shows its path
# as its command line's first word; under qemu that word comes after the
# emulator's, the preloader's and the loader's (qemu-i386-static .../wine-preloader
# .../wine PROGRAM), which are skipped.
wine_pids_of() {
  local program=$1 proc word
  for proc in /proc/[0-9]*; do
    while IFS= read -r -d '' word; do
      case ${word##*/} in
      qemu-i386* | wine-preloader | wine | wine64 | wine64-preloader) continue ;;
      esac
      break
    done 2>/dev/null <"$proc/cmdline" || continue
    word=${word//\\//}
    [ "${word##*/}" = "$program" ] || continue
    grep -qzxF "WINEPREFIX=$WINEPREFIX" "$proc/environ" 2>/dev/null && echo "${proc#/proc/}"
  done
  return 0
}

# 32-bit Windows programs need the 32-bit Wine loader, a 32-bit Linux program:
# run by the kernel itself, or through qemu's i386 emulator registered with
# binfmt_misc (scripts/setup does that where the kernel cannot run it).
# Sets WINE32_MODE ("natively" or "emulated by qemu") when it can run, and
# WINE32_EVIDENCE to why when it cannot.
WINE32_PRELOADER=/usr/lib/wine/wine-preloader
# The oldest qemu that runs 32-bit Wine programs with threads (see scripts/setup).
WINE32_QEMU_MIN_MAJOR=10
can_run_32bit_wine() {
  local output rc
  WINE32_MODE=
  if [ ! -e "$WINE32" ]; then
    WINE32_EVIDENCE="$WINE32 is not installed"
    return 1
  fi
  output=$("$WINE32" --version 2>&1)
  rc=$?
  if [ $rc -ne 0 ]; then
    WINE32_EVIDENCE="'$WINE32 --version' exited with $rc: $output (run scripts/setup as root to register the i386 emulator)"
    return 1
  fi
  if grep -qx enabled /proc/sys/fs/binfmt_misc/qemu-i386 2>/dev/null; then
    # Without the preloader every 32-bit Wine process takes about 90 s to start.
    if [ ! -x "$WINE32_PRELOADER" ]; then
      WINE32_EVIDENCE="32-bit Wine runs only through qemu here, and $WINE32_PRELOADER (package wine32-preloader:i386) is missing"
      return 1
    fi
    # The emulator the kernel runs (QEMU_VERSION makes qemu print its version).
    local emulator major
    emulator=$(QEMU_VERSION=1 "$WINE32" 2>/dev/null | head -n 1)
    major=$(sed -n 's/^qemu-i386 version \([0-9]*\)\..*/\1/p' <<<"$emulator")
    if [ -z "$major" ] || [ "$major" -lt "$WINE32_QEMU_MIN_MAJOR" ]; then
      WINE32_EVIDENCE="32-bit Wine runs only through qemu here, and ${emulator:-the registered emulator} cannot run two threads of a program at once (qemu $WINE32_QEMU_MIN_MAJOR can: run scripts/setup as root)"
      return 1
    fi
    WINE32_MODE="emulated by qemu $major"
  else
    WINE32_MODE=natively
  fi
  WINE32_EVIDENCE=$output
  return 0
}

# The 32-bit half of a 64-bit prefix is filled only when 32-bit Wine could run at
# the time the prefix was made.
prefix_has_32bit() { [ -f "$1/drive_c/windows/syswow64/kernel32.dll" ]; }

# --- The Wine desktop ------------------------------------------------------------

# start_in_wine_desktop NAME LOG PROGRAM [ARGS...]: starts PROGRAM in the Wine
# desktop NAME (created on first use). Sets DESKTOP_PID; the process ends when
# the desktop's last program ends.
start_in_wine_desktop() {
  local name=$1 logfile=$2
  shift 2
  "$WINE64" explorer "/desktop=$name,${SCREEN_WIDTH}x${SCREEN_HEIGHT}" "$@" </dev/null >"$logfile" 2>&1 &
  DESKTOP_PID=$!
  track_pid "$DESKTOP_PID"
}

# screenshot FILE: the whole X screen.
screenshot() {
  mkdir -p "$(dirname "$1")"
  import -display "$DISPLAY" -window root "$1"
}

# tray_icons SCREENSHOT: prints "X Y" (screen centre) of every notification-area
# icon, rightmost first. An icon is a run of columns at the right end of the
# taskbar that differ from the taskbar's own colour.
tray_icons() {
  local shot=$1 left=$((SCREEN_WIDTH - TRAY_SEARCH_WIDTH)) top=$((SCREEN_HEIGHT - TASKBAR_HEIGHT))
  "$CONVERT" "$shot" -alpha off -crop "${TRAY_SEARCH_WIDTH}x${TASKBAR_HEIGHT}+$left+$top" +repage txt:- |
    awk -v left="$left" -v top="$top" -v width="$TRAY_SEARCH_WIDTH" -v height="$TASKBAR_HEIGHT" \
      -v minWidth="$TRAY_ICON_MIN_WIDTH" '
      NR == 1 { next }
      {
        split($1, xy, /[,:]/)
        colour[xy[1], xy[2]] = $3
        count[$3]++
      }
      END {
        # The taskbar colour is the most common one in the strip.
        for (c in count) if (count[c] > best) { best = count[c]; background = c }
        # Rows 0 and height-1 hold the taskbar border.
        for (x = 0; x < width; x++) {
          used[x] = 0
          for (y = 1; y < height - 1; y++)
            if (colour[x, y] != background) {
              used[x] = 1
              if (!(x in ymin) || y < ymin[x]) ymin[x] = y
              if (!(x in ymax) || y > ymax[x]) ymax[x] = y
            }
        }
        x = width - 1
        while (x >= 0) {
          if (!used[x]) { x--; continue }
          right = x; y0 = height; y1 = -1
          while (x >= 0 && used[x]) {
            if (ymin[x] < y0) y0 = ymin[x]
            if (ymax[x] > y1) y1 = ymax[x]
            x--
          }
          if (right - x >= minWidth)
            printf "%d %d\n", left + int((x + 1 + right) / 2), top + int((y0 + y1) / 2)
        }
      }'
}

# tray_icon_shown SCREENSHOT_FILE: takes a screenshot and succeeds when the
# notification area shows an icon.
tray_icon_shown() {
  screenshot "$1" && [ -n "$(tray_icons "$1")" ]
}

# tab_point SCREENSHOT LEFT TOP RIGHT INDEX: prints "X Y", the middle of tab
# INDEX (from 0) of the tab control whose window spans LEFT..RIGHT from TOP,
# as the screenshot shows it: along a line through the row of tabs, each tab
# begins with a column of the first tab's border colour (two such columns side
# by side, one tab's right edge and the next one's left, count as one).
TAB_ROW_MIDDLE=10
tab_point() {
  local shot=$1 left=$2 top=$3 right=$4 index=$5 y from to
  y=$((top + TAB_ROW_MIDDLE))
  read -r from to < <("$CONVERT" "$shot" -crop "$((right - left))x1+$left+$y" +repage txt:- |
    awk 'NR == 1 { next } { split($1, xy, /[,:]/) } NR == 2 { border = $3 }
      $3 == border { if (xy[1] != last + 1 || NR == 2) print xy[1]; last = xy[1] }' |
    sed -n "$((index + 1)),$((index + 2))p" | tr '\n' ' ')
  [ -n "$to" ] || return 1
  echo "$((left + (from + to) / 2)) $y"
}

# highlight_bar_top SCREENSHOT X TOP Y COLOUR: takes a screenshot and, when
# the pixel at X,Y has COLOUR (RRGGBB), prints where the run of that colour
# ending there begins in column X, looking no higher than TOP.
highlight_bar_top() {
  screenshot "$1" || return 1
  "$CONVERT" "$1" -crop "1x$(($4 - $3 + 1))+$2+$3" +repage -depth 8 -alpha off txt:- |
    awk -v top="$3" -v colour="$5" 'NR > 1 { split($1, xy, /[,:]/); sub(/^#/, "", $3)
        seen[xy[2]] = tolower(substr($3, 1, 6)); last = xy[2] }
      END { if (seen[last] != colour) exit 1
        y = last; while (y > 0 && seen[y - 1] == colour) y--; print top + y }'
}

# choose_item_above_last LEFT TOP RIGHT BOTTOM COLOUR: in the open menu whose
# window spans LEFT,TOP to RIGHT,BOTTOM, clicks the item above the last one,
# whatever the items' heights: the pointer rests on the last item until its
# highlight bar (COLOUR, RRGGBB: the system's highlight colour) shows, and the
# item above ends where that bar begins. A click rather than keys: under Wine
# the keys go where X's focus is, which is not the menu once a window of the
# program has been shown and hidden again.
choose_item_above_last() {
  local left=$1 top=$2 right=$3 bottom=$4 colour=$5 shot bar_top deadline=$((SECONDS + 15))
  shot=$(mktemp --suffix=.png) || return 1
  xdotool mousemove $((left + 20)) $((bottom - 6))
  until bar_top=$(highlight_bar_top "$shot" $((right - 8)) "$top" $((bottom - 6)) "$colour"); do
    if [ "$SECONDS" -ge "$deadline" ]; then
      log "timed out after 15s waiting for: the highlight bar on the menu's last item"
      rm -f "$shot"
      return 1
    fi
    sleep 0.2
  done
  rm -f "$shot"
  click_at $(((left + right) / 2)) $((bar_top - 4))
}

# Mouse actions at a screen point.
click_at() { xdotool mousemove "$1" "$2" click 1; }
right_click_at() { xdotool mousemove "$1" "$2" click 3; }
double_click_at() { xdotool mousemove "$1" "$2" click --repeat 2 --delay 100 1; }
