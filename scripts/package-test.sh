#!/usr/bin/env bash
# The packages as users get them: builds them (scripts/package.sh), checks the metadata with
# desktop-file-validate, appstreamcli and lintian, installs the Debian package with apt-get,
# uses what it installed, then purges it again, so the machine is left as it was (also when
# a check fails); and runs the zip's circuiteer.exe under wine.
# Ends with a line "N tests passed, M tests failed out of T", as ctest does. Run as root (or
# with sudo at hand). With PACKAGES_BUILT=1 it tests the packages already in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/lib.sh

if [ "${PACKAGES_BUILT:-0}" != 1 ]; then
  scripts/package.sh
fi

deb=$(ls build/marrowgate-circuiteer_*.deb)
zip=$(ls build/MarrowgateCircuiteer-*-win64.zip)
version=$(dpkg-deb -f "$deb" Version)
version=${version%-*}
package=marrowgate-circuiteer

work=$(mktemp -d)
installed_here=()
cleanup() {
  if [ ${#installed_here[@]} -gt 0 ]; then
    echo "package-test: removing ${installed_here[*]}"
    apt_get purge -y -qq "${installed_here[@]}" </dev/null >/dev/null || true
  fi
  stop_xvfb
  WINEPREFIX=$root/build/windows/wineprefix wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A seed track of the fuzz corpus, written by the test fixture (format 0x102).
track=fuzz/corpus/load_track/v102.trk

# --- metadata, before installing -------------------------------------------------------
mkdir "$work/deb"
dpkg-deb -x "$deb" "$work/deb"
check "desktop-file-validate" desktop-file-validate "$work/deb/usr/share/applications/marrowgate-circuiteer.desktop"
check "appstreamcli validate --no-net" \
  appstreamcli validate --no-net "$work"/deb/usr/share/metainfo/*.metainfo.xml
lint() {
  # Warnings are listed, errors fail.
  lintian --fail-on error "$deb"
}
check "lintian reports no errors" lint

# --- installed -------------------------------------------------------------------------
installed() {
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'
}
if installed; then
  echo "package-test: $package is already installed here; remove it first so the test can leave the machine as it was" >&2
  exit 1
fi
installed_packages() {
  dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 ~ /^[ih]i/ {print $2}' | sort
}
packages_before=$(installed_packages)
# Slim images tell dpkg to leave manual pages and documents out; this package brings them back.
installed_here=("$package") # from here on, the cleanup purges it
apt_get install -y -qq \
  -o "Dpkg::Options::=--path-include=/usr/share/man/man1/*circuiteer*" \
  -o "Dpkg::Options::=--path-include=/usr/share/doc/$package/*" \
  "./$deb" </dev/null >"$work/install.log" 2>&1 || cat "$work/install.log"
# Whatever apt-get brought along goes again with the package (which stays on the list even
# when it was left unpacked but not configured).
mapfile -t -O 1 installed_here < <(comm -13 <(echo "$packages_before") <(installed_packages) | grep -vx "$package")
check "apt-get installs $deb" installed

check "circuiteer --version says $version" test "$(/usr/bin/circuiteer --version)" = "circuiteer $version"
check "marrowgate-circuiteer --version says $version (no display)" \
  test "$(env -u DISPLAY /usr/bin/marrowgate-circuiteer --version)" = "marrowgate-circuiteer $version"

convert() {
  mkdir -p "$work/tracks" "$work/out"
  cp "$track" "$work/tracks/Oval.trk"
  /usr/bin/circuiteer --quiet --mirror --reverse -o "$work/out" "$work/tracks/Oval.trk" &&
    /usr/bin/circuiteer --info "$work/out/Oval MRU.trk" | grep -q 'Version format 0x0105'
}
check "installed circuiteer converts a track" convert

man_shows() {
  MANPAGER=cat man -P cat "$1" 2>/dev/null | grep -q -- "$2"
}
check "man circuiteer" man_shows circuiteer "--output-dir"
check "man marrowgate-circuiteer" man_shows marrowgate-circuiteer "MarrowgateCircuiteer.ini"

mime_known() {
  grep -q '\*\.trk' /usr/share/mime/application/x-generally-track.xml
}
check "the MIME database knows application/x-generally-track" mime_known

complete_words() {
  # Completes the command line "$1" in $work/tracks and prints the candidates.
  (cd "$work/tracks" && touch notes.txt && bash -c '
    source /usr/share/bash-completion/bash_completion
    source /usr/share/bash-completion/completions/circuiteer
    COMP_LINE=$1; COMP_POINT=${#COMP_LINE}
    read -ra COMP_WORDS <<<"$COMP_LINE"; [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _circuiteer circuiteer "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}"' _ "$1")
}
check "bash completes --dry-run" test "$(complete_words 'circuiteer --dr')" = "--dry-run"
check "bash completes track files only" test "$(complete_words 'circuiteer -m ')" = "Oval.trk"

window_opens() {
  # A settings file that knows the game's folder, so the main window opens directly.
  mkdir -p "$work/window"
  printf '[DIR]\nPath=%s/\n' "$work/window" >"$work/window/MarrowgateCircuiteer.ini"
  start_xvfb "$work" 1024x768x24 || return 1
  (cd "$work/window" && QT_QPA_PLATFORM=xcb exec /usr/bin/marrowgate-circuiteer 2>/dev/null) &
  local app=$! opened=1
  find_window MarrowgateCircuiteer 100 >/dev/null && opened=0
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  stop_xvfb
  return "$opened"
}
check "the installed window opens (Xvfb)" window_opens

check "xdg-mime names the desktop entry as the program for track files" \
  test "$(xdg-mime query default application/x-generally-track)" = "$package.desktop"

desktop_opens_track() {
  # The desktop entry's Exec line run as a file manager runs it for a track: %F becomes the
  # file's name. Started with a name, the program reads the settings file in the home folder,
  # where the desktop menu starts it: with one there, it opens without the locate step.
  local exec_line
  exec_line=$(sed -n 's/^Exec=//p' "/usr/share/applications/$package.desktop")
  [[ $exec_line == *" %F" ]] || return 1
  mkdir -p "$work/home" "$work/file-manager"
  cp "$track" "$work/file-manager/Oval.trk"
  printf '[DIR]\nPath=%s/\n' "$work/home" >"$work/home/MarrowgateCircuiteer.ini"
  for _ in 1 2 3; do
    (cd / && HOME=$work/home QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x900x24" bash -c '
      '"${exec_line% %F}"' "$1" 2>/dev/null & app=$!
      for _ in $(seq 100); do
        main=$(xdotool search --onlyvisible --name "^MarrowgateCircuiteer\$" 2>/dev/null | head -n 1)
        preview=$(xdotool search --onlyvisible --name "^Preview\$" 2>/dev/null | head -n 1)
        if [ -n "$main" ] && [ -n "$preview" ]; then
          sleep 0.5
          # The track drawn, not an error text: its pictures hold thousands of colours.
          colours=$(import -window "$preview" -format %k info:- 2>/dev/null)
          kill $app; [ "${colours:-0}" -gt 1000 ]; exit
        fi
        kill -0 $app 2>/dev/null || exit 1
        sleep 0.1
      done
      kill $app; exit 1' _ "$work/file-manager/Oval.trk") && return 0
  done
  return 1
}
check "the desktop entry's Exec line opens a track in the window, with the preview on it" desktop_opens_track

# --- removed again ---------------------------------------------------------------------
apt_get purge -y -qq "${installed_here[@]}" </dev/null >/dev/null
installed_here=()
gone() {
  ! installed &&
    [ ! -e /usr/bin/circuiteer ] && [ ! -e /usr/share/mime/application/x-generally-track.xml ] &&
    [ "$(installed_packages)" = "$packages_before" ]
}
check "apt-get purge leaves the machine as it was" gone

# --- the Windows zip under wine --------------------------------------------------------
mkdir "$work/zip"
unzip -q "$zip" -d "$work/zip"
zip_root=$(find "$work/zip" -name circuiteer.exe -printf '%h\n' | head -n 1)
zip_holds() {
  for name in circuiteer.exe marrowgate-circuiteer.exe README.txt LICENSE.txt; do
    [ -f "$zip_root/$name" ] || return 1
  done
  [ -z "$(find "$work/zip" -iname '*.dll')" ] # static: nothing to carry beside the programs
}
check "the zip holds both programs, README.txt, LICENSE.txt and no DLL" zip_holds

wine_env "$root/build/windows/wineprefix"
unset DISPLAY
mkdir -p "$(dirname "$WINEPREFIX")"
wineboot -i >/dev/null 2>&1 || true
wine_version() {
  test "$(wine "$zip_root/circuiteer.exe" --version | tr -d '\r')" = "circuiteer $version"
}
check "circuiteer.exe --version under wine" wine_version
wine_convert() {
  mkdir -p "$work/wine"
  cp "$track" "$work/wine/Oval.trk"
  wine "$zip_root/circuiteer.exe" --mirror "$work/wine/Oval.trk" >/dev/null &&
    wine "$zip_root/circuiteer.exe" --info "$work/wine/Oval MU.trk" | grep -q 'Version format 0x0105'
}
check "circuiteer.exe converts a track under wine" wine_convert

echo
tests_summary "package tests"
