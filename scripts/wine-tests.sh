#!/usr/bin/env bash
# Runs the Windows build's tests under wine, in a wine prefix of the build folder, then
# compares the thumbnail handler's bitmap of a track with the Linux build's picture of it.
# Expects the "windows" preset to be built and the "dev" preset configured (it builds the two
# Linux tools it needs). Ends with a line "N tests passed, M tests failed out of T", ctest's
# tests included.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib.sh

wine_env "$PWD/build/windows/wineprefix"
unset DISPLAY

# Booted first and stopped afterwards, so that ctest neither waits for the prefix nor for a
# wineserver that outlives the tests.
trap 'wineserver -k 2>/dev/null || true' EXIT
wineboot -i >/dev/null 2>&1 || true
wineserver -w
count_tests ctest --preset windows || true

# The same track drawn at 256 pixels by the Linux build and by the handler, driven as Explorer
# drives it (tests/win32/thumbnail_harness.cpp). Both come from the same drawing code, but
# each build has its own compiler and maths library, whose last bits may differ: an edge's
# shade may move by a step. So a pixel counts as different only when a channel is more than
# 2% (5 of 255) off, and at most 1% of the pixels (655 of 65536) may be; a picture upside
# down, mirrored, with red and blue swapped or of another size differs in far more.
thumbnail_like_linux() {
  local dir=build/windows/thumbnail-compare different
  rm -rf "$dir"
  mkdir -p "$dir"
  cmake --build --preset dev --target make_circuit render_thumbnail >/dev/null || return 1
  build/dev/tests/make_circuit "$dir/Circuit.trk" >/dev/null &&
    build/dev/tests/render_thumbnail "$dir/Circuit.trk" 256 "$dir/linux.png" &&
    wine build/windows/tests/win32/thumbnail_harness.exe \
      build/windows/src/win32/thumbnail/circuiteer-thumbnails.dll "$dir/Circuit.trk" 256 \
      "$dir/windows.png" || return 1
  different=$(compare -metric AE -fuzz 2% "$dir/linux.png" "$dir/windows.png" null: 2>&1) || true
  echo "thumbnail: $different of 65536 pixels differ by more than 2%"
  [[ $different =~ ^[0-9]+$ ]] && [ "$different" -le 655 ]
}
check "the thumbnail handler's bitmap matches the Linux picture of the track" thumbnail_like_linux

# The window draws each preview page on a thread that then ends, and the thumbnail handler runs
# on the file manager's threads: what such a thread held for itself must be freed once. Wine's
# heap checks warn of a block freed twice, or of a pointer that was never allocated.
threads_end_cleanly() {
  local dir=build/windows/threads-that-end out
  rm -rf "$dir"
  mkdir -p "$dir"
  cp fuzz/corpus/load_track/v105.trk "$dir/Track.trk"
  out=$(WINEDEBUG=warn+heap wine build/windows/tests/threads_that_end.exe "$dir/Track.trk" \
    "$dir" 8 2>&1) || { echo "$out"; return 1; }
  grep ':heap:' <<<"$out" | sort | uniq -c | head -n 5
  grep -qx '8 threads ended' <<<"$(tr -d '\r' <<<"$out")" && ! grep -q ':heap:' <<<"$out"
}
check "threads that draw and write tracks free what they held once when they end" \
  threads_end_cleanly

# Each control named as a screen reader reads it (tests/win32/accessible_names_test.cpp): the
# controls are windows, so wine needs a display, and its desktop must start with it.
controls_named_for_screen_readers() {
  local status=0 out=build/windows/accessible-names.txt
  wineserver -k 2>/dev/null || true
  wineserver -w
  start_xvfb build/windows || return 1
  wine build/windows/tests/win32/accessible_names_tests.exe >"$out" 2>&1 || status=1
  grep -Ev '^[0-9a-f]{4}:(fixme|err|warn|trace):' "$out" | tr -d '\r' || true
  wineserver -k 2>/dev/null || true
  wineserver -w
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  unset DISPLAY
  return "$status"
}
check "every control of the main window and the About box is named for a screen reader" \
  controls_named_for_screen_readers

tests_summary "wine tests"
