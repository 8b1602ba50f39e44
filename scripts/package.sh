#!/usr/bin/env bash
# Builds the packages into build/: the Debian package (from the "dev" build, stripped) and
# the Windows zip (from the "windows" build).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh test

rm -f build/marrowgate-circuiteer_*.deb build/MarrowgateCircuiteer-*-win64.zip

cmake --preset dev
cmake --build --preset dev
(cd build/dev && cpack -G DEB)

cmake --preset windows
cmake --build --preset windows
(cd build/windows && cpack -G ZIP)

ls -l build/marrowgate-circuiteer_*.deb build/MarrowgateCircuiteer-*-win64.zip
