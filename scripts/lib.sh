# Helpers shared by the scripts in this folder. Source it, do not run it:
#   source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# Defines functions and the counters "passed" and "failed"; changes nothing else.

# --- counting tests ------------------------------------------------------------------
# A script that runs tests ends with one line "N tests passed, M tests failed out of T", as
# ctest does, or with pytest's summary line ("== 3 failed, 40 passed, 2 errors in 310.2s =="),
# in which an error (a test's set-up failed: Xvfb or wine did not come up) counts as failed;
# scripts/test.sh adds those numbers up (count_tests below).

passed=0
failed=0

# check NAME COMMAND...: runs COMMAND as one test and counts it.
check() {
  local check_name=$1 # not "name": bash shares a caller's locals with COMMAND
  shift
  if "$@"; then
    echo "PASS: $check_name"
    passed=$((passed + 1))
  else
    echo "FAIL: $check_name"
    failed=$((failed + 1))
  fi
}

# tests_summary WHO: prints "WHO: N tests passed, M tests failed out of T"; fails when a
# test failed.
tests_summary() {
  echo "$1: $passed tests passed, $failed tests failed out of $((passed + failed))"
  [ "$failed" -eq 0 ]
}

# summary_numbers FILE: prints "PASSED FAILED" of the last summary line in FILE, ctest's (and
# ours) or pytest's; nothing when it holds none.
summary_numbers() {
  local line total fails
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+|^=* ?[0-9]+ (passed|failed|errors?|skipped|deselected|xfailed|xpassed|warnings?)(, [0-9]+ [a-z]+)* in [0-9.]+s' "$1" |
    tail -n 1 || true)
  [ -n "$line" ] || return 0
  if [[ $line =~ tests\ passed ]]; then
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
    fails=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$line")
    echo "$((total - fails)) $fails"
  else
    # pytest: "N passed", "N failed", "N error(s)"; the rest (skipped, deselected) is no test
    # that ran.
    local word count p=0 f=0
    while read -r count word; do
      case "$word" in
        passed | xpassed) p=$((p + count)) ;;
        failed | error | errors) f=$((f + count)) ;;
      esac
    done < <(grep -oE '[0-9]+ [a-z]+' <<<"$line")
    echo "$p $f"
  fi
}

# count_tests COMMAND...: runs COMMAND, shows its output and adds the numbers of its last
# summary line (its own, ctest's or pytest's) to the counters. Under set -e, a failing COMMAND
# ends the script.
count_tests() {
  local log numbers
  log=$(mktemp)
  "$@" 2>&1 | tee "$log"
  numbers=$(summary_numbers "$log")
  rm -f "$log"
  if [ -n "$numbers" ]; then
    passed=$((passed + ${numbers% *}))
    failed=$((failed + ${numbers#* }))
  fi
}

# --- a virtual X display -------------------------------------------------------------

# start_xvfb FOLDER [SCREEN [OPTION...]]: starts Xvfb on a free display (SCREEN default
# 1280x800x24, OPTIONs passed on, such as -noreset, which keeps what is set on the root window
# when the last program leaves), waits (up to a minute) until it accepts connections and
# exports DISPLAY. Its process is xvfb_pid; FOLDER holds the file through which Xvfb names its
# display. The display's number is drawn at random from 100 to 999 (another one where it is
# taken) rather than the lowest free one: where several runs share a machine, a display that
# one of them has just stopped is then not taken at once by another, whose socket the
# stopping server could still remove.
start_xvfb() {
  local file=$1/xvfb-display number
  for _ in $(seq 20); do
    rm -f "$file"
    number=$((RANDOM % 900 + 100))
    Xvfb ":$number" -displayfd 3 -screen 0 "${2:-1280x800x24}" "${@:3}" -nolisten tcp \
      3>"$file" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 600); do
      [ -s "$file" ] && break
      kill -0 "$xvfb_pid" 2>/dev/null || break # that display was taken
      sleep 0.1
    done
    if [ -s "$file" ]; then
      export DISPLAY=:$(head -n 1 "$file")
      return 0
    fi
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  done
  xvfb_pid=""
  echo "Xvfb did not start" >&2
  return 1
}

# announce_work_area "X Y WIDTH HEIGHT": the display says that its work area is that, as a
# desktop with panels does (_NET_WORKAREA on the root window; Qt and wine take it). Start the
# display with -noreset, or it forgets this when xprop leaves.
announce_work_area() {
  xprop -root -f _NET_SUPPORTED 32a -set _NET_SUPPORTED _NET_WORKAREA &&
    xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "$(tr ' ' ',' <<<"$1")"
}

# stop_xvfb: stops the Xvfb that start_xvfb started, if any, and unsets DISPLAY.
stop_xvfb() {
  if [ -n "${xvfb_pid:-}" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  xvfb_pid=""
  unset DISPLAY
}

# --- windows by title (xdotool) ------------------------------------------------------

# Every wait of the scripts is for an event, with a limit that a sanitizer build on a busy
# machine meets: a minute or more.

# wait_until COMMAND...: runs COMMAND every tenth of a second until it succeeds; fails when it
# has not within a minute.
wait_until() {
  for _ in $(seq 600); do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}

# shows_colours WINDOW N: the window's picture holds more than N colours (a drawn track holds
# thousands, a text or an empty place a few dozen).
shows_colours() {
  local colours
  colours=$(import -window "$1" -format %k info:- 2>/dev/null || echo 0)
  [ "${colours:-0}" -gt "$2" ]
}

# find_window TITLE [TENTHS]: prints the id of a visible window titled exactly TITLE; waits
# up to TENTHS tenths of a second for it (default 600, a minute).
find_window() {
  local id
  for _ in $(seq "${2:-600}"); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  echo "no window \"$1\"" >&2
  return 1
}

# window_gone TITLE: waits up to a minute until no visible window is titled TITLE.
window_gone() {
  for _ in $(seq 600); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

# --- the forms' layout -----------------------------------------------------------------
# The scripts click controls where the layout table puts them (src/window/form_layout.h); the
# program print_form_layout of the tests prints it, one line "FORM NAME LEFT TOP WIDTH HEIGHT"
# a control: the main window ("MarrowgateCircuiteer") and the About box ("AboutBox") in
# pixels at 96 pixels per inch, the preview ("Preview") laid out for the size it is given.

# read_form_layout COMMAND...: runs COMMAND (print_form_layout, or wine with it, with the
# preview's client size, dpi and pixel ratio when they matter) and keeps what it prints for
# place_of, centre_of and control_centre.
read_form_layout() {
  form_layout=$("$@" | tr -d '\r')
  [ -n "$form_layout" ]
}

# place_of FORM NAME: prints "LEFT TOP WIDTH HEIGHT" of the control NAME of FORM in its
# window's client area (layout pixels).
place_of() {
  awk -v form="$1" -v name="$2" '$1 == form && $2 == name { print $3, $4, $5, $6; found = 1 } END { exit !found }' <<<"$form_layout"
}

# scaled_place_of FORM NAME SCALE: the same in the screen's pixels, where one layout pixel is
# SCALE of them (each side rounded as the front ends round it).
scaled_place_of() {
  awk -v form="$1" -v name="$2" -v s="$3" '
    function r(v) { return int(v * s + 0.5) }
    $1 == form && $2 == name { print r($3), r($4), r($5), r($6); found = 1 }
    END { exit !found }' <<<"$form_layout"
}

# control_centre FORM NAME [SCALE]: prints "X Y", the middle of the control NAME of FORM in
# its window's client area, in the screen's pixels at SCALE (default 1).
control_centre() {
  local left top width height
  read -r left top width height < <(scaled_place_of "$1" "$2" "${3:-1}") || return 1
  echo "$((left + width / 2)) $((top + height / 2))"
}

# centre_of FORM NAME: control_centre at 96 dpi.
centre_of() { control_centre "$1" "$2" 1; }

# click_control WINDOW FORM NAME [SCALE [DX DY]]: a click in the middle of the control NAME of
# FORM, in the X window WINDOW whose client area starts DX, DY into it (a frame drawn inside
# the X window, as wine draws it; default 0 0), at SCALE screen pixels a layout pixel.
click_control() {
  local x y
  read -r x y < <(control_centre "$2" "$3" "${4:-1}") || return 1
  xdotool mousemove --window "$1" $((${5:-0} + x)) $((${6:-0} + y)) click 1
}

# control_on_screen WINDOW FORM NAME [SCALE [DX DY]]: "X Y WIDTH HEIGHT" of the control on
# the screen.
control_on_screen() {
  local wx wy ww wh left top width height
  read -r wx wy ww wh < <(geometry "$1") || return 1
  read -r left top width height < <(scaled_place_of "$2" "$3" "${4:-1}") || return 1
  echo "$((wx + ${5:-0} + left)) $((wy + ${6:-0} + top)) $width $height"
}

# client_offset WINDOW CLIENT_WIDTH CLIENT_HEIGHT: "DX DY", where the client area of that size
# starts in the X window of WINDOW when the frame is drawn inside it (wine without a window
# manager): a border as wide on the left, the right and the bottom, the rest on top.
client_offset() {
  local x y width height
  read -r x y width height < <(geometry "$1") || return 1
  local dx=$(((width - $2) / 2))
  echo "$dx $((height - $3 - dx))"
}

# crop_control WINDOW FORM NAME FILE [SCALE [DX DY]]: a screenshot of the control's place.
crop_control() {
  local left top width height
  read -r left top width height < <(scaled_place_of "$2" "$3" "${5:-1}") || return 1
  import -window "$1" -crop "${width}x${height}+$((${6:-0} + left))+$((${7:-0} + top))" +repage \
    "$4" 2>/dev/null
}

# --- windows on the screen -------------------------------------------------------------

# geometry ID: the window's X Y WIDTH HEIGHT on the screen.
geometry() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X $Y $WIDTH $HEIGHT"
}

# inside_screen "X Y W H" SCREEN_W SCREEN_H: the rectangle lies inside the screen.
inside_screen() {
  local x y w h
  read -r x y w h <<<"$1"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$2" ] && [ $((y + h)) -le "$3" ]
}

# inside_area "X Y W H" "AX AY AW AH": the first rectangle lies inside the second.
inside_area() {
  local x y w h ax ay aw ah
  read -r x y w h <<<"$1"
  read -r ax ay aw ah <<<"$2"
  [ "$x" -ge "$ax" ] && [ "$y" -ge "$ay" ] && [ $((x + w)) -le $((ax + aw)) ] &&
    [ $((y + h)) -le $((ay + ah)) ]
}

# apart "X Y W H" "X Y W H": the two rectangles do not overlap.
apart() {
  local ax ay aw ah bx by bw bh
  read -r ax ay aw ah <<<"$1"
  read -r bx by bw bh <<<"$2"
  [ $((ax + aw)) -le "$bx" ] || [ $((bx + bw)) -le "$ax" ] ||
    [ $((ay + ah)) -le "$by" ] || [ $((by + bh)) -le "$ay" ]
}

# placed_well MAIN PREVIEW SCREEN_WIDTH SCREEN_HEIGHT EXECUTE [fallback]: the preview window
# lies inside the screen, never over "Execute" (EXECUTE: "X Y WIDTH HEIGHT" on the screen)
# and, unless "fallback" (nothing fits beside the main window), off the main window. Prints
# where they are.
placed_well() {
  local main_at preview_at
  main_at=$(geometry "$1") && preview_at=$(geometry "$2") || return 1
  echo "main window at $main_at, Execute at $5, preview at $preview_at"
  inside_screen "$preview_at" "$3" "$4" && apart "$5" "$preview_at" || return 1
  [ "${6:-}" = fallback ] || apart "$main_at" "$preview_at"
}

# differ FILE FILE: two pictures that are not the same.
differ() { ! cmp -s "$1" "$2"; }

# differing FILE FILE: how many pixels two pictures of one size differ in.
differing() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }

# --- wine ----------------------------------------------------------------------------

# wine_env PREFIX: wine quiet, in the prefix PREFIX, without questions about Mono or Gecko.
wine_env() {
  export WINEDEBUG=-all
  export WINEPREFIX=$1
  export WINEDLLOVERRIDES="mscoree,mshtml="
}

# --- root ----------------------------------------------------------------------------

# as_root COMMAND...: runs COMMAND as root: directly when this is root, else through sudo.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  else
    sudo "$@"
  fi
}

# apt_get ARGS...: apt-get as root, asking nothing (the setting also passes through sudo).
apt_get() {
  as_root env DEBIAN_FRONTEND=noninteractive apt-get "$@"
}
