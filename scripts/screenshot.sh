#!/usr/bin/env bash
# Starts the real program in a virtual X display, checks that its window opens, and takes
# PNG screenshots of the main window (after converting a generated track, mirrored and
# reversed), of the preview window on that track and of the About box. Then opens the
# preview on a dense track at several scales and screen sizes: it must open inside the
# screen, beside the main window where there is room, and a check box clicked while it draws
# must change at once; at 150% it takes the screenshots again ("-150" in their names).
# Usage: scripts/screenshot.sh [OUTPUT_FOLDER]   (default: docs)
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
cleanup() {
  [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null || true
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

main_id=$(find_window MarrowgateCircuiteer) || { echo "screenshot: the main window did not open" >&2; exit 1; }
sleep 0.5
echo "screenshot: main window opened ($(xdotool getwindowgeometry "$main_id" | tr '\n' ' '))"

# click NAME: a click in the middle of a control of the main window, where the layout table
# puts it (client area, 96 pixels per inch).
click() {
  local x y
  read -r x y < <(centre_of "$1")
  xdotool mousemove --window "$main_id" "$x" "$y" click 1
  sleep 0.2
}
click EdPath
xdotool type --delay 20 "Hillside.trk"
click ChkBxReflect
click ChkBxReverse
click BtExecute
wait_until test -f "$work/Hillside MR.trk" || { echo "screenshot: Execute wrote no Hillside MR.trk" >&2; exit 1; }
sleep 0.3
import -window "$main_id" "$out/main-window.png"
echo "screenshot: converted Hillside.trk"

click BtPreview
preview_id=$(find_window Preview) || { echo "screenshot: the preview window did not open" >&2; exit 1; }
wait_until shows_colours "$preview_id" 1000 || { echo "screenshot: the preview shows no track" >&2; exit 1; }
import -window "$preview_id" "$out/preview-window.png"
echo "screenshot: preview window opened"

click BtAbout
about_id=$(find_window About) || { echo "screenshot: the About box did not open" >&2; exit 1; }
sleep 0.5
import -window "$about_id" "$out/about-box.png"
echo "screenshot: About box opened"
echo "screenshot: written $out/main-window.png, $out/preview-window.png and $out/about-box.png"
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
app_pid=""
stop_xvfb

# geometry ID: the window's X Y WIDTH HEIGHT on the screen.
geometry() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X $Y $WIDTH $HEIGHT"
}
# inside_screen "X Y W H" SCREEN_W SCREEN_H
inside_screen() {
  read -r x y w h <<<"$1"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$2" ] && [ $((y + h)) -le "$3" ]
}
# apart "X Y W H" "X Y W H": the two rectangles do not overlap.
apart() {
  read -r ax ay aw ah <<<"$1"
  read -r bx by bw bh <<<"$2"
  [ $((ax + aw)) -le "$bx" ] || [ $((bx + bw)) -le "$ax" ] ||
    [ $((ay + ah)) -le "$by" ] || [ $((by + bh)) -le "$ay" ]
}
# differ FILE FILE: two pictures that are not the same.
differ() { ! cmp -s "$1" "$2"; }

# scale_run FACTOR SCREEN [fallback]: the preview of a dense track at QT_SCALE_FACTOR FACTOR
# on a SCREEN (WIDTHxHEIGHT) screen. With "fallback" nothing fits beside the main window:
# the preview must only stay inside the screen.
scale_run() {
  local factor=$1 screen=$2 mode=${3:-beside} name="Qt ${1}x on $2"
  local sw=${screen%x*} sh=${screen#*x} folder
  folder=$(mktemp -d -p "$work")
  start_xvfb "$folder" "${screen}x24" || { check "$name: Xvfb" false; return; }
  printf '[DIR]\nPath=%s/\n' "$folder" > "$folder/MarrowgateCircuiteer.ini"
  "$make_circuit" "$folder/Dense.trk" --dense
  "$make_circuit" "$folder/Hillside.trk"
  (cd "$folder" && QT_SCALE_FACTOR=$factor QT_QPA_PLATFORM=xcb exec "$program") &
  app_pid=$!
  local main preview=""
  main=$(find_window MarrowgateCircuiteer) || { check "$name: main window" false; return; }
  sleep 0.5
  # Design pixels of the client area to the screen's.
  at() { awk -v f="$factor" -v p="$1" 'BEGIN { printf "%d", p * f + 0.5 }'; }
  sclick() { xdotool mousemove --window "$main" "$(at "$1")" "$(at "$2")" click 1; }
  if [ "$mode" = docs ]; then
    # The screenshots at this scale: the generated circuit converted, and its preview.
    sclick 100 34
    xdotool type --delay 10 "Hillside.trk"
    sclick 47 64
    sclick 127 64
    sclick 124 98
    sleep 0.5
    import -window "$main" "$out/main-window-150.png"
    sclick 36 134
    preview=$(find_window Preview) || { check "$name: preview opens" false; return; }
    wait_until shows_colours "$preview" 1000 || { check "$name: preview drawn" false; return; }
    import -window "$preview" "$out/preview-window-150.png"
    xdotool windowfocus --sync "$preview" && xdotool key Escape || true
    window_gone Preview || true
  fi
  sclick 100 34
  xdotool key ctrl+a
  xdotool type --delay 10 "Dense.trk"
  # The Mirroring box (40,56, 17 high), as it looks before the click.
  box() { import -window "$main" -crop "$(at 17)x$(at 17)+$(at 40)+$(at 56)" +repage "$1"; }
  box "$folder/box-before.png"
  sclick 36 134 # Preview: the dense track starts drawing
  preview=$(find_window Preview) || { check "$name: preview opens" false; return; }
  sclick 47 64 # Mirroring, while the pictures draw
  box_changed() { box "$folder/box-after.png" && differ "$folder/box-before.png" "$folder/box-after.png"; }
  check "$name: a check box clicked while the preview draws changes at once" wait_until box_changed
  local main_at preview_at
  main_at=$(geometry "$main")
  preview_at=$(geometry "$preview")
  echo "screenshot: $name: main window at $main_at, preview at $preview_at"
  check "$name: the preview opens inside the screen" inside_screen "$preview_at" "$sw" "$sh"
  if [ "$mode" != fallback ]; then
    check "$name: the preview leaves the main window uncovered" apart "$main_at" "$preview_at"
  fi
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
  stop_xvfb
}

scale_run 1 1280x800
scale_run 1.5 1920x1200 docs
scale_run 2 2560x1600
scale_run 1.5 1280x800 fallback
tests_summary screenshot
