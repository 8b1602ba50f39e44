#!/usr/bin/env bash
# Builds the packages into build/: the Debian source package and its two binary packages
# (dpkg-buildpackage over debian/, in a copy of the tree under build/debian-build), and from
# the "windows" build the Windows zip and the Windows setup (makensis,
# packaging/windows-setup.nsi) with the same files.
#
# Reproducible: the time every package records is SOURCE_DATE_EPOCH, taken from the last
# commit unless it is set; the compilers map the build folder away. Two runs of one commit in
# two folders give the same bytes (scripts/package-test.sh checks it).
# DEB_BUILD_OPTIONS is handed to dpkg-buildpackage; by default "nocheck parallel=4" (the
# tests run in the other stages of scripts/test.sh). Usage: scripts/package.sh [--no-setup]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if [ "${1:-}" != --no-setup ]; then
  scripts/setup.sh test
fi

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
fi
export SOURCE_DATE_EPOCH
export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS-nocheck parallel=4}
# The tree's files as the commit and the working tree hold them; what git ignores (build/)
# stays out.
tree_files() {
  if [ -e .git ]; then
    git ls-files -z --cached --others --exclude-standard | xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' _
  else
    find . -path ./build -prune -o \( -type f -o -type l \) -printf '%P\0'
  fi
}

version=$(sed -n '1s/^[^ ]* (\([^)]*\)).*/\1/p' debian/changelog)
mkdir -p build
rm -f build/*.deb build/MarrowgateCircuiteer-*-win64.zip build/MarrowgateCircuiteer-*-setup.exe

# --- Debian: the source package and the binary packages ----------------------------------
debian=$root/build/debian-build
rm -rf "$debian"
mkdir -p "$debian/marrowgate-circuiteer-$version"
tree_files | tar -c --null -T - -f - | tar -x -C "$debian/marrowgate-circuiteer-$version" -f -
(cd "$debian/marrowgate-circuiteer-$version" && dpkg-buildpackage -us -uc) >"$debian/build.log" 2>&1 ||
  { tail -n 40 "$debian/build.log" >&2; exit 1; }
cp "$debian"/*.deb build/

# --- Windows: the zip and the setup, from the "windows" build -----------------------------
cmake --preset windows >/dev/null
cmake --build --preset windows -j4 --target circuiteer marrowgate-circuiteer circuiteer-thumbnails
stage=$root/build/windows/package-files
rm -rf "$stage"
cmake --install build/windows --component windows_zip --prefix "$stage/MarrowgateCircuiteer-$version-win64" --strip >/dev/null
# The zip: one folder, the files in name order, every time SOURCE_DATE_EPOCH.
python3 packaging/make_zip.py "$stage" "$root/build/MarrowgateCircuiteer-$version-win64.zip"
# The setup holds what the zip holds.
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage/MarrowgateCircuiteer-$version-win64" \
  -DOUTFILE="$root/build/MarrowgateCircuiteer-$version-setup.exe" packaging/windows-setup.nsi

ls -l build/*.deb build/MarrowgateCircuiteer-*-win64.zip build/MarrowgateCircuiteer-*-setup.exe
