#!/usr/bin/env bash
# The Qt window's end-to-end test. Starts the real program in a virtual X display, checks
# that its window opens, and takes PNG screenshots of the main window (after converting a
# generated track, mirrored and reversed), of the preview window on that track and of the
# About box. Then opens the
# preview on a dense track at several scales and screen sizes: it must open inside the
# screen, beside the main window where there is room, and a check box clicked while it draws
# must change at once; at 150% it takes the screenshots again ("-150" in their names).
# Usage: scripts/qt-e2e.sh [OUTPUT_FOLDER]   (default: docs)
# Expects the "dev" preset to be built. Prints "N tests passed, M tests failed out of T".
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/lib.sh
out=$(realpath -m "${1:-docs}")
program=$root/build/dev/src/qt/marrowgate-circuiteer
make_circuit=$root/build/dev/tests/make_circuit
read_form_layout "$root/build/dev/tests/print_form_layout"
mkdir -p "$out"

work=$(mktemp -d)
# stop_app: stops the program started last, if it still runs.
stop_app() {
  if [ -n "${app_pid:-}" ]; then
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
  fi
  app_pid=""
}
cleanup() {
  stop_app
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "$work" 1600x900x24

# A settings file, so the first-start question does not come up, and a track to convert.
printf '[DIR]\nPath=%s/\n' "$work" > "$work/MarrowgateCircuiteer.ini"
"$make_circuit" "$work/Hillside.trk"
(cd "$work" && QT_QPA_PLATFORM=xcb exec "$program") &
app_pid=$!

main_id=$(find_window MarrowgateCircuiteer) || { echo "qt-e2e: the main window did not open" >&2; exit 1; }
sleep 0.5
echo "qt-e2e: main window opened ($(xdotool getwindowgeometry "$main_id" | tr '\n' ' '))"

# click NAME: a click in the middle of a control of the main window.
click() {
  click_control "$main_id" MarrowgateCircuiteer "$1"
  sleep 0.2
}
click EdPath
xdotool type --delay 20 "Hillside.trk"
click ChkBxReflect
click ChkBxReverse
click BtExecute
wait_until test -f "$work/Hillside MR.trk" || { echo "qt-e2e: Execute wrote no Hillside MR.trk" >&2; exit 1; }
sleep 0.3
import -window "$main_id" "$out/main-window.png"
echo "qt-e2e: converted Hillside.trk"

click BtPreview
preview_id=$(find_window Preview) || { echo "qt-e2e: the preview window did not open" >&2; exit 1; }
wait_until shows_colours "$preview_id" 1000 || { echo "qt-e2e: the preview shows no track" >&2; exit 1; }
import -window "$preview_id" "$out/preview-window.png"
echo "qt-e2e: preview window opened"

click BtAbout
about_id=$(find_window About) || { echo "qt-e2e: the About box did not open" >&2; exit 1; }
sleep 0.5
import -window "$about_id" "$out/about-box.png"
echo "qt-e2e: About box opened"
echo "qt-e2e: written $out/main-window.png, $out/preview-window.png and $out/about-box.png"
stop_app
stop_xvfb

# scale_run FACTOR SCREEN [SHOTS [WORKAREA]]: the preview of a dense track at QT_SCALE_FACTOR FACTOR on a
# SCREEN (WIDTHxHEIGHT) screen, in a display of its own: it opens inside the screen, off the
# main window and never over "Execute", and a check box clicked while it draws changes at
# once. With SHOTS it first takes the screenshots of the converted circuit and its preview
# ("-SHOTS" in their names) and then one of the whole screen with both windows. With WORKAREA
# ("X Y WIDTH HEIGHT") the display announces that work area, as a desktop with panels does,
# and the preview must lie inside it, not merely inside the screen. However the
# run ends, early on a failed step too, its window and its display are stopped (the EXIT trap
# above does the same when the script itself ends).
scale_run() {
  local folder
  folder=$(mktemp -d -p "$work")
  # -noreset: the work area set below stays when xprop leaves and until the program comes.
  if start_xvfb "$folder" "${2}x24" -noreset; then
    if [ -n "${4:-}" ]; then
      announce_work_area "$4"
    fi
    scale_steps "$folder" "$@" || true
  else
    check "Qt ${1}x on $2: Xvfb" false
  fi
  stop_app
  stop_xvfb
}
scale_steps() {
  local folder=$1 factor=$2 screen=$3 shots=${4:-} area=${5:-} name="Qt ${2}x on $3"
  [ -n "$area" ] && name="$name with the work area $area"
  local sw=${screen%x*} sh=${screen#*x}
  printf '[DIR]\nPath=%s/\n' "$folder" > "$folder/MarrowgateCircuiteer.ini"
  "$make_circuit" "$folder/Dense.trk" --dense
  "$make_circuit" "$folder/Hillside.trk"
  (cd "$folder" && QT_SCALE_FACTOR=$factor QT_QPA_PLATFORM=xcb exec "$program") &
  app_pid=$!
  local main preview=""
  main=$(find_window MarrowgateCircuiteer) || { check "$name: main window" false; return 1; }
  sleep 0.5
  # A control of the main window, by name, at this scale.
  sclick() { click_control "$main" MarrowgateCircuiteer "$1" "$factor"; }
  # The status line in two lines: a long message ("Nothing to do: the track is already
  # version 0x105 and no option is ticked") shows text in its upper and its lower half.
  sclick EdPath
  xdotool type --delay 10 "Dense.trk"
  sclick BtExecute
  status_half() { # status_half 0|1: how many colours the upper or lower half shows
    local w h
    crop_control "$main" MarrowgateCircuiteer LbStatus "$folder/status.png" "$factor" || return 1
    read -r w h < <(identify -format '%w %h\n' "$folder/status.png")
    convert "$folder/status.png" -crop "${w}x$((h / 2))+0+$(($1 * (h / 2)))" +repage \
      -format %k info:
  }
  status_two_lines() { [ "$(status_half 0)" -gt 1 ] && [ "$(status_half 1)" -gt 1 ]; }
  check "$name: the status line shows a long message in two lines" wait_until status_two_lines
  sclick EdPath
  xdotool key ctrl+a BackSpace
  if [ -n "$shots" ]; then
    # The screenshots at this scale: the generated circuit converted, and its preview.
    sclick EdPath
    xdotool type --delay 10 "Hillside.trk"
    sclick ChkBxReflect
    sclick ChkBxReverse
    sclick BtExecute
    sleep 0.5
    import -window "$main" "$out/main-window-$shots.png"
    sclick BtPreview
    preview=$(find_window Preview) || { check "$name: preview opens" false; return 1; }
    wait_until shows_colours "$preview" 1000 || { check "$name: preview drawn" false; return 1; }
    import -window "$preview" "$out/preview-window-$shots.png"
    import -window root "$out/screen-$shots.png"
    xdotool windowfocus --sync "$preview" && xdotool key Escape || true
    window_gone Preview || true
  fi
  sclick EdPath
  xdotool key ctrl+a
  xdotool type --delay 10 "Dense.trk"
  # The Mirroring box, as it looks before the click.
  box() { crop_control "$main" MarrowgateCircuiteer ChkBxReflect "$1" "$factor"; }
  box "$folder/box-before.png"
  sclick BtPreview # the dense track starts drawing
  preview=$(find_window Preview) || { check "$name: preview opens" false; return 1; }
  sclick ChkBxReflect # while the pictures draw
  box_changed() { box "$folder/box-after.png" && differ "$folder/box-before.png" "$folder/box-after.png"; }
  check "$name: a check box clicked while the preview draws changes at once" wait_until box_changed
  local placed well=true execute
  execute=$(control_on_screen "$main" MarrowgateCircuiteer BtExecute "$factor")
  placed=$(placed_well "$main" "$preview" "$sw" "$sh" "$execute") || well=false
  echo "qt-e2e: $name: $placed"
  check "$name: the preview opens inside the screen, off the main window and Execute" $well
  if [ -n "$area" ]; then
    check "$name: the preview lies inside the work area" inside_area "$(geometry "$preview")" "$area"
  fi
}

# The screens people have, at their usual scales; the docs' screenshots at 150% and of the
# common laptop screen at 125%.
scale_run 1 1366x768
scale_run 1.25 1366x768 1366x768-125
scale_run 1.5 1280x800
scale_run 1 1920x1080
scale_run 1.5 1920x1200 150
scale_run 2 2560x1600
# A desktop with a panel of 32 pixels at the top and one of 48 at the bottom.
scale_run 1.25 1366x768 "" "0 32 1366 688"
tests_summary qt-e2e
