#!/usr/bin/env bash
# Runs the Windows build's tests under wine, in a wine prefix of the build folder. Expects
# the "windows" preset to be built.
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
ctest --preset windows
