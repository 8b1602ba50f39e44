#!/usr/bin/env bash
# Sets up, builds and runs every test: the plain build, the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, a start of the real window in a virtual
# display, the core and circuiteer built for Windows and tested under wine, and the fuzz
# target for 60 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh test

# The window's tests need no display.
export QT_QPA_PLATFORM=offscreen

step() { echo; echo "=== $* ==="; }

step "build and test (dev)"
cmake --preset dev
cmake --build --preset dev
ctest --preset dev

step "the real window in a virtual display"
scripts/screenshot.sh build/dev/screenshots

step "build and test under ASan/UBSan (asan)"
cmake --preset asan
cmake --build --preset asan
ctest --preset asan

step "Windows build, tests under wine (windows)"
cmake --preset windows
cmake --build --preset windows
scripts/wine-tests.sh

step "fuzz the track loader (fuzz)"
cmake --preset fuzz
cmake --build --preset fuzz
scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
