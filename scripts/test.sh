#!/usr/bin/env bash
# Sets up, builds and runs every test: the plain build, the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, a start of the real window in a virtual
# display, the core, circuiteer and the Windows window built for Windows and tested under
# wine (the window driven in a virtual display), the Debian package and the Windows zip
# tested as installed, and the two fuzz targets for 60 seconds in all.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh # count_tests adds each stage's numbers to passed and failed

scripts/setup.sh test

# The window's tests need no display.
export QT_QPA_PLATFORM=offscreen

step() { echo; echo "=== $* ==="; }

step "format (clang-format)"
# Every C++ file as clang-format writes it with the project's .clang-format.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
echo "formatted as .clang-format says"

step "build and test (dev)"
cmake --preset dev
cmake --build --preset dev
count_tests ctest --preset dev

step "the real window in a virtual display"
count_tests scripts/qt-e2e.sh build/dev/screenshots

step "build and test under ASan/UBSan (asan)"
cmake --preset asan
cmake --build --preset asan
count_tests ctest --preset asan

step "Windows build, tests under wine (windows)"
cmake --preset windows
cmake --build --preset windows
count_tests scripts/wine-tests.sh
count_tests scripts/wine-writer.sh
count_tests scripts/win32-e2e.sh build/windows/screenshots

step "the packages, installed and removed again (package)"
count_tests scripts/package-test.sh

step "fuzz the track loader and the picture (fuzz)"
cmake --preset fuzz
cmake --build --preset fuzz
scripts/fuzz.sh "${FUZZ_SECONDS:-60}"

echo
echo "tests: $passed passed, $failed failed"
