#!/usr/bin/env bash
# The packages as users get them: builds them (scripts/package.sh), checks the metadata with
# desktop-file-validate, appstreamcli and lintian, installs the Debian package with apt-get,
# uses what it installed, then purges it again, so the machine is left as it was (also when
# a check fails); runs the zip's circuiteer.exe under wine; and installs the Windows setup in a
# fresh wine prefix, opens a track through the association it registered, installs it again
# over itself and uninstalls it, all silently.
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
setup=$(ls build/MarrowgateCircuiteer-*-setup.exe)
shots=$root/build/screenshots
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
  WINEPREFIX=$work/setup-prefix wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A seed track of the fuzz corpus, written by the test fixture (format 0x102).
track=fuzz/corpus/load_track/v102.trk
# A generated circuit, for the windows opened on a track: its pictures show a whole track.
circuit=$work/Hillside.trk
build/dev/tests/make_circuit "$circuit" >/dev/null
mkdir -p "$shots"

# --- metadata, before installing -------------------------------------------------------
mkdir "$work/deb"
dpkg-deb -x "$deb" "$work/deb"
check "desktop-file-validate" desktop-file-validate "$work/deb/usr/share/applications/marrowgate-circuiteer.desktop"
check "appstreamcli validate --no-net" \
  appstreamcli validate --no-net "$work"/deb/usr/share/metainfo/*.metainfo.xml
lint() {
  # Warnings are listed, errors fail.
  lintian --fail-on error "$deb" | tee "$work/lintian.txt"
}
check "lintian reports no errors" lint
# The desktop entry declares the track type and passes the files it is started with (%F).
check "lintian: the desktop entry passes its files" \
  bash -c '! grep -q desktop-mime-but-no-exec-code "$1"' _ "$work/lintian.txt"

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
    /usr/bin/circuiteer --info "$work/out/Oval MRU.trk" | grep 'Version format 0x0105' >/dev/null
}
check "installed circuiteer converts a track" convert

man_shows() {
  MANPAGER=cat man -P cat "$1" 2>/dev/null | grep -- "$2" >/dev/null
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
  find_window MarrowgateCircuiteer >/dev/null && opened=0
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  stop_xvfb
  return "$opened"
}
check "the installed window opens (Xvfb)" window_opens

check "xdg-mime names the desktop entry as the program for track files" \
  test "$(xdg-mime query default application/x-generally-track)" = "$package.desktop"

# preview_drawn: the window "Preview" is open and shows a track's pictures, not an error text
# or "Drawing…": the pictures hold thousands of colours, a text a few dozen.
preview_drawn() {
  local preview colours
  preview=$(find_window Preview) || return 1
  for _ in $(seq 600); do
    colours=$(import -window "$preview" -format %k info:- 2>/dev/null || echo 0)
    [ "${colours:-0}" -gt 1000 ] && return 0
    sleep 0.1
  done
  echo "package-test: the preview shows no track ($colours colours)" >&2
  return 1
}

desktop_opens_track() {
  # The desktop entry's Exec line run as a file manager runs it for a track: %F becomes the
  # file's name. Started with a name, the program reads the settings file in the home folder,
  # where the desktop menu starts it: with one there, it opens without the locate step.
  local exec_line opened=1
  exec_line=$(sed -n 's/^Exec=//p' "/usr/share/applications/$package.desktop")
  [ "$exec_line" = "$package %F" ] || return 1
  mkdir -p "$work/home" "$work/file-manager"
  cp "$circuit" "$work/file-manager/Hillside.trk"
  printf '[DIR]\nPath=%s/\n' "$work/home" >"$work/home/MarrowgateCircuiteer.ini"
  start_xvfb "$work" 1600x900x24 || return 1
  (cd / && HOME=$work/home QT_QPA_PLATFORM=xcb exec "$package" "$work/file-manager/Hillside.trk" 2>/dev/null) &
  local app=$!
  find_window MarrowgateCircuiteer >/dev/null && preview_drawn && opened=0
  [ "$opened" = 0 ] && import -window root -trim +repage "$shots/opened-from-track.png"
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  stop_xvfb
  return "$opened"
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
  for name in circuiteer.exe marrowgate-circuiteer.exe circuiteer-thumbnails.dll README.txt LICENSE.txt; do
    [ -f "$zip_root/$name" ] || return 1
  done
  # Static: nothing to carry beside the programs but the thumbnail handler itself.
  [ -z "$(find "$work/zip" -iname '*.dll' ! -name circuiteer-thumbnails.dll)" ]
}
check "the zip holds both programs, the thumbnail handler, README.txt, LICENSE.txt and no other DLL" zip_holds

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
    wine "$zip_root/circuiteer.exe" --info "$work/wine/Oval MU.trk" | grep 'Version format 0x0105' >/dev/null
}
check "circuiteer.exe converts a track under wine" wine_convert

# --- the Windows setup under wine, in a fresh prefix ----------------------------------------
# What the setup registers, for the current user.
progid='MarrowgateCircuiteer.Track'
classes='HKCU\Software\Classes'
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\MarrowgateCircuiteer'
# The thumbnail handler's class, from the one place that holds it, and the key through which
# Explorer finds a type's thumbnail handler (ShellEx\{IID_IThumbnailProvider}).
thumbnail_clsid=$(sed -n 's/.*kThumbnailClsid\[\] = L"\({[0-9A-F-]*}\)".*/\1/p' src/win32/thumbnail/thumbnail_clsid.h)
[ -n "$thumbnail_clsid" ] || { echo "package-test: no class in thumbnail_clsid.h" >&2; exit 1; }
thumbnail_class="$classes\\CLSID\\$thumbnail_clsid"
thumbnail_key="$classes\.trk\ShellEx\{e357fccd-a995-4576-b01f-234630154e96}"
other_clsid='{0E1D2C3B-4A59-6877-8695-A4B3C2D1E0F0}' # another program's handler

start_xvfb "$work" 1280x800x24
wine_env "$work/setup-prefix"
wineboot -i >/dev/null 2>&1 || true
# No window manager: wine draws the frames itself, so the screenshot shows the title bars.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
wineserver -w
local_app_data=$(wine cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')
install_dir=$(winepath -u "$local_app_data\\Programs\\MarrowgateCircuiteer" 2>/dev/null)
start_menu=$(winepath -u "$(wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')\\Microsoft\\Windows\\Start Menu\\Programs" 2>/dev/null)
settings=$install_dir/MarrowgateCircuiteer.ini

# reg_value KEY [NAME]: prints the string value NAME of KEY (its default value without NAME);
# fails when the key or value is not there.
reg_value() {
  local out
  if [ $# -eq 2 ]; then
    out=$(wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r') || return 1
  else
    out=$(wine reg query "$1" /ve 2>/dev/null | tr -d '\r') || return 1
  fi
  # "    NAME    REG_SZ    VALUE"
  sed -n -E 's/^ +.+ +REG_[A-Z_]+ +(.*)$/\1/p' <<<"$out" | head -n 1 | grep .
}
key_exists() {
  wine reg query "$1" >/dev/null 2>&1
}

# silent_install LOCALE: runs the setup with /S as a user whose system speaks LOCALE.
silent_install() {
  # Wine takes the language as its server starts: wait for the running one to end (a server
  # that ends by itself writes its registry to disk; one that is killed may not).
  wineserver -w
  LC_ALL=$1 wine "$root/$setup" /S >/dev/null 2>&1
  wineserver -w
}
silent_install en_GB.UTF-8
installed_files() {
  local name
  for name in marrowgate-circuiteer.exe circuiteer.exe circuiteer-thumbnails.dll README.txt LICENSE.txt Uninstall.exe; do
    [ -f "$install_dir/$name" ] || { echo "package-test: $install_dir/$name is missing" >&2; return 1; }
  done
  [ -f "$start_menu/MarrowgateCircuiteer.lnk" ] ||
    { echo "package-test: no shortcut in $start_menu" >&2; return 1; }
}
check "the setup installs silently (/S) into %LOCALAPPDATA%\\Programs, with a Start-menu shortcut" installed_files
registered() {
  local name program='"'"$local_app_data"'\Programs\MarrowgateCircuiteer\marrowgate-circuiteer.exe"'
  wine reg query "$classes\.trk\OpenWithProgids" /v "$progid" >/dev/null 2>&1 &&
    test "$(reg_value "$classes\\$progid\shell\open\command")" = "$program \"%1\"" &&
    test "$(reg_value "$classes\\$progid\DefaultIcon")" = "$program,0" &&
    test "$(reg_value "$classes\.trk")" = "$progid" && # nothing else owned .trk here
    test "$(reg_value "$classes\\$progid")" = "GeneRally track" &&
    test "$(reg_value "$uninstall_key" DisplayName)" = MarrowgateCircuiteer &&
    test "$(reg_value "$uninstall_key" DisplayVersion)" = "$version" &&
    test "$(reg_value "$uninstall_key" QuietUninstallString)" = '"'"$local_app_data"'\Programs\MarrowgateCircuiteer\Uninstall.exe" /S' &&
    for name in Publisher DisplayIcon UninstallString EstimatedSize NoModify NoRepair; do
      reg_value "$uninstall_key" "$name" >/dev/null || return 1
    done
}
check "the setup registers \"Open with\", the program for .trk and the uninstaller" registered
thumbnails_registered() {
  local dll
  test "$(reg_value "$thumbnail_class")" = "MarrowgateCircuiteer track thumbnails" &&
    test "$(reg_value "$thumbnail_class\InprocServer32")" = "$local_app_data\Programs\MarrowgateCircuiteer\circuiteer-thumbnails.dll" &&
    test "$(reg_value "$thumbnail_class\InprocServer32" ThreadingModel)" = Apartment &&
    test "$(reg_value "$thumbnail_key")" = "$thumbnail_clsid" || return 1
  # The DLL the registry names draws a track, driven as Explorer drives it.
  dll=$(winepath -u "$(reg_value "$thumbnail_class\InprocServer32")")
  wine build/windows/tests/win32/thumbnail_harness.exe "$dll" "$circuit" 256 "$work/thumbnail.png" >/dev/null 2>&1 &&
    [ -s "$work/thumbnail.png" ]
}
check "the setup registers the thumbnail handler for .trk, and the DLL it names draws a track" thumbnails_registered

opens_from_track() {
  # The open command as the registry holds it, started with a track the way the shell starts
  # it: "%1" replaced by the track's full name, in the track's folder. Started with a name,
  # the program reads the settings file of its own folder, which knows the game's folder.
  local command program opened=1
  command=$(reg_value "$classes\\$progid\shell\open\command") || return 1
  [[ $command =~ ^\"([^\"]+)\"\ \"%1\"$ ]] || return 1
  program=$(winepath -u "${BASH_REMATCH[1]}")
  mkdir -p "$work/Tracks"
  cp "$circuit" "$work/Tracks/Forest.trk"
  printf '[DIR]\r\nPath=%s\\\r\n' "$(winepath -w "$work/Tracks")" >"$settings"
  (cd "$work/Tracks" && exec wine "$program" "$(winepath -w "$work/Tracks/Forest.trk")" >/dev/null 2>&1) &
  find_window MarrowgateCircuiteer >/dev/null && preview_drawn && opened=0
  [ "$opened" = 0 ] && import -window root -trim +repage "$shots/windows-opened-from-track.png"
  wineserver -k
  return "$opened"
}
check "the association's open command opens the window with the preview on the track" opens_from_track

echo 'written by the user' >>"$settings"
cp "$settings" "$work/settings-before"
# Another program owns .trk before the second install: it keeps it.
wine reg add "$classes\.trk" /ve /d Other.Track /f >/dev/null 2>&1
# A server that ends by itself writes its registry to disk; one that is killed may not.
wineserver -w
silent_install de_DE.UTF-8
reinstalled() {
  local name
  installed_files || return 1
  cmp "$settings" "$work/settings-before" >&2 || { echo "package-test: the settings file changed" >&2; return 1; }
  name=$(reg_value "$classes\\$progid") || name="(none)"
  # The setup speaks German.
  [ "$name" = "GeneRally-Strecke" ] || { echo "package-test: the track type is named \"$name\"" >&2; return 1; }
  name=$(reg_value "$classes\.trk") || name="(none)"
  [ "$name" = Other.Track ] || { echo "package-test: .trk now belongs to \"$name\"" >&2; return 1; }
  wine reg query "$classes\.trk\OpenWithProgids" /v "$progid" >/dev/null 2>&1 ||
    { echo "package-test: $progid left .trk's \"Open with\" list" >&2; return 1; }
  name=$(reg_value "$thumbnail_key") || name="(none)"
  # Still ours: renewed.
  [ "$name" = "$thumbnail_clsid" ] || { echo "package-test: .trk's thumbnail handler is \"$name\"" >&2; return 1; }
}
check "installing over an install (in German) keeps the settings file and another program's .trk" reinstalled

silent_uninstall() {
  local command
  command=$(reg_value "$uninstall_key" QuietUninstallString) || return 1
  [[ $command =~ ^\"([^\"]+)\"\ /S$ ]] || return 1
  wine "$(winepath -u "${BASH_REMATCH[1]}")" /S >/dev/null 2>&1
  # The uninstaller runs on from a copy of itself; wait for it.
  wineserver -w
}
silent_uninstall
uninstalled() {
  local left
  left=$(cd "$install_dir" && find . -mindepth 1 | sort | tr '\n' ' ')
  [ "$left" = "./MarrowgateCircuiteer.ini " ] || { echo "package-test: left after uninstall: $left" >&2; return 1; }
  cmp -s "$settings" "$work/settings-before" &&
    [ ! -e "$start_menu/MarrowgateCircuiteer.lnk" ] &&
    ! key_exists "$classes\\$progid" && ! key_exists "$uninstall_key" &&
    ! wine reg query "$classes\.trk\OpenWithProgids" /v "$progid" >/dev/null 2>&1 &&
    test "$(reg_value "$classes\.trk")" = Other.Track &&
    ! key_exists "$thumbnail_class" && ! key_exists "$classes\.trk\ShellEx"
}
check "a silent uninstall leaves no file or key of ours but the settings file" uninstalled

# Another program's thumbnail handler for .trk: the setup leaves it, registers its own class
# all the same, and its uninstaller takes only that class away.
wine reg add "$thumbnail_key" /ve /d "$other_clsid" /f >/dev/null 2>&1
silent_install en_GB.UTF-8
other_handler_kept() {
  test "$(reg_value "$thumbnail_key")" = "$other_clsid" &&
    test "$(reg_value "$thumbnail_class\InprocServer32" ThreadingModel)" = Apartment
}
check "the setup keeps another program's thumbnail handler for .trk" other_handler_kept
silent_uninstall
other_handler_left() {
  test "$(reg_value "$thumbnail_key")" = "$other_clsid" && ! key_exists "$thumbnail_class"
}
check "its uninstaller leaves another program's thumbnail handler for .trk" other_handler_left
wineserver -k 2>/dev/null || true
stop_xvfb

echo
tests_summary "package tests"
