#!/usr/bin/env bash
# Shows that the layout table is the one place a form's design lives: gives "Execute" another
# caption and moves "Preview" to another free place in src/window/form_layout.h alone,
# builds the dev and the windows presets, and runs every test, the Qt window's end-to-end
# test and the Windows window's. All must pass except the one test that holds the table
# against the designed controls typed by hand (FormLayout.TheMainWindowAsDesigned).
# form_layout.h is put back as it was however the run ends.
# Usage: scripts/form-experiment.sh   (the dev and windows presets configured; form_layout.h
# as committed). Prints "N tests passed, M tests failed out of T" of its own checks.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
table=src/window/form_layout.h
if ! git diff --quiet -- "$table"; then
  echo "form-experiment: $table has changes of its own; commit or stash them first" >&2
  exit 2
fi
log=$(mktemp -d)
# Put back however the run ends; the builds then still hold the changed table until they
# are built again.
trap 'git checkout -- "$table"; rm -rf "$log"
  echo "form-experiment: $table is back as committed; build build/dev and build/windows again"' EXIT

# The change: Execute's caption, and Preview from the bottom left corner to the free place
# left of Execute, under the check boxes.
sed -i -e 's/"BtExecute", Kind::Button, "Execute"/"BtExecute", Kind::Button, "Convert"/' \
  -e 's/"BtPreview", Kind::Button, "Preview", {8, 124, 57, 21}/"BtPreview", Kind::Button, "Preview", {8, 88, 57, 21}/' \
  "$table"
changed=$(git diff --numstat -- "$table" | cut -f1)
check "the change applies to the table alone ($changed lines)" [ "${changed:-0}" -ge 2 ]
git diff -- "$table"

check "the dev preset builds" cmake --build build/dev
# Every test of the dev build but the one that holds the table against the typed one.
ctest --test-dir build/dev --output-on-failure >"$log/ctest.txt" 2>&1
failing=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Failed).*/\1/p' "$log/ctest.txt")
echo "form-experiment: failing tests: ${failing:-none}"
check "of the dev build's tests only FormLayout.TheMainWindowAsDesigned fails" \
  [ "$failing" = "FormLayout.TheMainWindowAsDesigned" ]
check "the Qt window's end-to-end test passes" scripts/qt-e2e.sh "$log/qt-shots"
check "the windows preset builds" cmake --build build/windows
# The Windows build's test programs under wine: only window_tests.exe fails, and in it only
# that test.
windows_tests() {
  (
    wine_env "$PWD/build/windows/wineprefix"
    unset DISPLAY
    trap 'wineserver -k 2>/dev/null || true' EXIT
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
    ctest --test-dir build/windows --output-on-failure
  ) >"$log/wine.txt" 2>&1
  local programs tests
  programs=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Failed).*/\1/p' "$log/wine.txt")
  tests=$(sed -n 's/^\[  FAILED  \] \([A-Za-z_]*\.[A-Za-z_/]*\) (.*/\1/p' "$log/wine.txt" | sort -u)
  echo "form-experiment: failing Windows test programs: ${programs:-none}; tests: ${tests:-none}"
  [ "$programs" = window_tests ] && [ "$tests" = FormLayout.TheMainWindowAsDesigned ]
}
check "of the Windows build's tests only FormLayout.TheMainWindowAsDesigned fails" windows_tests
check "the Windows window's end-to-end test passes" scripts/win32-e2e.sh "$log/win32-shots"
tests_summary form-experiment
