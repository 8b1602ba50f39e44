#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need; skips those
# already installed. Usage: scripts/setup.sh [run|test]   (default: test, which is all)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

profile=${1:-test}

build=(cmake ninja-build g++ googletest libgtest-dev libcli11-dev libstb-dev libpng-dev qt6-base-dev libacl1-dev
       fonts-dejavu-core gettext
       qt6-translations-l10n)
run=(xvfb xauth fonts-dejavu-core)
test=(libbenchmark-dev time clang clang-format libclang-rt-14-dev xvfb xauth fonts-dejavu-core xdotool x11-utils imagemagick python3 libxtst6
      g++-mingw-w64-x86-64-posix wine wine64
      dpkg-dev debhelper file help2man lintian desktop-file-utils appstream man-db bash-completion unzip nsis xdg-utils
      libfile-mimeinfo-perl
      tumbler dbus dbus-daemon libglib2.0-bin pcmanfm
      python3-pytest python3-xlib python3-pil ccache stress-ng locales
      at-spi2-core python3-pyatspi
      acl libfuse3-dev fuse3 strace)

case "$profile" in
  run) wanted=("${build[@]}" "${run[@]}") ;;
  test) wanted=("${build[@]}" "${test[@]}") ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt_get update -qq
  apt_get install -y -qq "${missing[@]}" </dev/null
fi

# The German locale, for the tests of the programs in German with the system's own number
# conventions beside them.
if [ "$profile" = test ] && ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "Generating the locale de_DE.UTF-8"
  as_root sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE\.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
  as_root locale-gen
fi
