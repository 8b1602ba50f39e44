# Helpers shared by the scripts in this folder. Source it, do not run it:
#   source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# Defines functions and the counters "passed" and "failed"; changes nothing else.

# --- counting tests ------------------------------------------------------------------
# A script that runs tests ends with one line "N tests passed, M tests failed out of T", as
# ctest does; scripts/test.sh adds those numbers up (count_tests below).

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

# count_tests COMMAND...: runs COMMAND, shows its output and adds the numbers of its last
# summary line (its own or ctest's) to the counters. Returns COMMAND's status (under set -e,
# a failing COMMAND ends the script).
count_tests() {
  local log line total fails
  log=$(mktemp)
  "$@" 2>&1 | tee "$log"
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1 || true)
  rm -f "$log"
  if [ -n "$line" ]; then
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
    fails=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$line")
    passed=$((passed + total - fails))
    failed=$((failed + fails))
  fi
}

# --- a virtual X display -------------------------------------------------------------

# start_xvfb FOLDER [SCREEN]: starts Xvfb on a free display (SCREEN default 1280x800x24),
# waits (up to a minute) until it accepts connections and exports DISPLAY. Its process is xvfb_pid; FOLDER
# holds the file through which Xvfb names its display.
start_xvfb() {
  local file=$1/xvfb-display
  rm -f "$file"
  Xvfb -displayfd 3 -screen 0 "${2:-1280x800x24}" -nolisten tcp 3>"$file" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 600); do [ -s "$file" ] && break; sleep 0.1; done
  if [ ! -s "$file" ]; then
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=:$(head -n 1 "$file")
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
# program print_form_layout of the tests prints it.

# read_form_layout COMMAND...: runs COMMAND (print_form_layout, or wine with it) and keeps what
# it prints for place_of and centre_of.
read_form_layout() {
  form_layout=$("$@" | tr -d '\r')
  [ -n "$form_layout" ]
}

# place_of NAME: prints "LEFT TOP WIDTH HEIGHT" of the control NAME in its window's client
# area (pixels at 96 pixels per inch).
place_of() {
  awk -v name="$1" '$1 == name { print $2, $3, $4, $5; found = 1 } END { exit !found }' <<<"$form_layout"
}

# centre_of NAME: prints "X Y", the middle of the control NAME in its window's client area.
centre_of() {
  awk -v name="$1" '$1 == name { print $2 + int($4 / 2), $3 + int($5 / 2); found = 1 } END { exit !found }' <<<"$form_layout"
}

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
