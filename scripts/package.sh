#!/usr/bin/env bash
# Builds the packages into build/: the Debian package (from the "dev" build, stripped), and
# from the "windows" build the Windows zip and the Windows setup (makensis,
# packaging/windows-setup.nsi) with the same files.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh test

rm -f build/marrowgate-circuiteer_*.deb build/MarrowgateCircuiteer-*-win64.zip \
  build/MarrowgateCircuiteer-*-setup.exe

cmake --preset dev
cmake --build --preset dev
(cd build/dev && cpack -G DEB)

cmake --preset windows
cmake --build --preset windows
(cd build/windows && cpack -G ZIP)

# The setup holds what the zip holds, stripped the same way.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows/CMakeCache.txt)
stage=$PWD/build/windows/setup-files
rm -rf "$stage"
cmake --install build/windows --component windows_zip --prefix "$stage" --strip >/dev/null
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" \
  -DOUTFILE="$PWD/build/MarrowgateCircuiteer-$version-setup.exe" packaging/windows-setup.nsi

ls -l build/marrowgate-circuiteer_*.deb build/MarrowgateCircuiteer-*-win64.zip \
  build/MarrowgateCircuiteer-*-setup.exe
