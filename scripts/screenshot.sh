#!/usr/bin/env bash
# Starts the real program in a virtual X display, checks that its window opens, and takes
# PNG screenshots of the main window (after converting a generated track, mirrored and
# reversed), of the preview window on that track and of the About box.
# Usage: scripts/screenshot.sh [OUTPUT_FOLDER]   (default: docs)
# Expects the "dev" preset to be built.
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
[ -f "$work/Hillside MR.trk" ] || { echo "screenshot: Execute wrote no Hillside MR.trk" >&2; exit 1; }
sleep 0.3
import -window "$main_id" "$out/main-window.png"
echo "screenshot: converted Hillside.trk"

click BtPreview
preview_id=$(find_window Preview) || { echo "screenshot: the preview window did not open" >&2; exit 1; }
sleep 0.8
import -window "$preview_id" "$out/preview-window.png"
echo "screenshot: preview window opened"

click BtAbout
about_id=$(find_window About) || { echo "screenshot: the About box did not open" >&2; exit 1; }
sleep 0.5
import -window "$about_id" "$out/about-box.png"
echo "screenshot: About box opened"
echo "screenshot: written $out/main-window.png, $out/preview-window.png and $out/about-box.png"
