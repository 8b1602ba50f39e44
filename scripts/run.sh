#!/usr/bin/env bash
# Sets up, builds and starts the program. Without a display it runs in a virtual one
# (Xvfb); see the README for how to look at it there.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh run
cmake --preset dev >/dev/null
cmake --build --preset dev --target marrowgate-circuiteer circuiteer
program=$PWD/build/dev/src/qt/marrowgate-circuiteer

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting the program in a virtual X display (xvfb-run)."
  echo "To see it, run scripts/qt-e2e.sh (writes PNGs to docs/), or start it from a desktop session."
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$program"
fi
exec "$program"
