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

# Positions in the window's client area at 96 dpi: the edit box at 8,24 (193 x 21), the
# check boxes at 40,56 and 120,56, Execute at 87,86 (75 x 25), Preview at 8,124 (57 x 21).
click() { xdotool mousemove --window "$main_id" "$1" "$2" click 1; sleep 0.2; }
click 100 34
xdotool type --delay 20 "Hillside.trk"
click 47 64
click 127 64
click 124 98
[ -f "$work/Hillside MR.trk" ] || { echo "screenshot: Execute wrote no Hillside MR.trk" >&2; exit 1; }
sleep 0.3
import -window "$main_id" "$out/main-window.png"
echo "screenshot: converted Hillside.trk"

click 36 134
preview_id=$(find_window Preview) || { echo "screenshot: the preview window did not open" >&2; exit 1; }
sleep 0.8
import -window "$preview_id" "$out/preview-window.png"
echo "screenshot: preview window opened"

# "?" sits at 213,124 (21 x 21) in the window's client area.
xdotool mousemove --window "$main_id" 223 134 click 1
about_id=$(find_window About) || { echo "screenshot: the About box did not open" >&2; exit 1; }
sleep 0.5
import -window "$about_id" "$out/about-box.png"
echo "screenshot: About box opened"
echo "screenshot: written $out/main-window.png, $out/preview-window.png and $out/about-box.png"
