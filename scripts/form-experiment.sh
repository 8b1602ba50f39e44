#!/usr/bin/env bash
# Shows that the layout table is the one place a form's design lives: in a copy of the tree
# (build/form-experiment/tree; the working tree is never changed) it gives "Execute" another
# caption and moves "Preview" to another free place in src/window/form_layout.h alone, builds
# the copy's dev and windows presets, and runs every test, the Qt window's end-to-end test and
# the Windows window's. What must fail, and nothing else: the test that holds the table
# against the designed controls typed by hand (FormLayout.TheMainWindowAsDesigned), and the
# tests that state Execute's caption in their expected words (the words users read, such as
# the preview's "Execute:" line; a test counts as one when its source holds a string with
# "Execute" in it). The end-to-end tests' comparison of docs/ pictures is left out: the design
# moved, so the pictures move with it.
# Usage: scripts/form-experiment.sh   (the copy's builds are kept between runs; ccache serves
# what did not change). Prints "N tests passed, M tests failed out of T" of its own checks.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
root=$PWD
work=$root/build/form-experiment
tree=$work/tree
table=src/window/form_layout.h
log=$work/logs
rm -rf "$log"
mkdir -p "$tree" "$log"
export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
export CCACHE_BASEDIR=$tree CCACHE_NOHASHDIR=1

# The copy: the working tree as it is (its changes too), without its builds and its git.
# Files keep their times, so the copy's builds rebuild only what changed since the last run.
find "$tree" -mindepth 1 -maxdepth 1 ! -name build -exec rm -rf {} +
tar -C "$root" -c --exclude=./build --exclude=./.git --exclude=./.cache --exclude=__pycache__ . |
  tar -C "$tree" -x
cd "$tree"

# The change: Execute's caption, and Preview from the bottom left corner to the free place
# left of Execute, under the check boxes.
cp "$table" "$log/form_layout.h.orig"
sed -i -e 's/"BtExecute", Kind::Button, "Execute"/"BtExecute", Kind::Button, "Convert"/' \
  -e 's/"BtPreview", Kind::Button, "Preview", {8, 124, 57, 21}/"BtPreview", Kind::Button, "Preview", {8, 88, 57, 21}/' \
  "$table"
changed=$(diff "$log/form_layout.h.orig" "$table" | grep -c '^>')
check "the change applies to the table alone ($changed lines)" [ "${changed:-0}" -ge 2 ]
diff -u "$log/form_layout.h.orig" "$table"
check "the working tree is left as it was" cmp -s "$log/form_layout.h.orig" "$root/$table"

# expected_failures LOG: fails, naming them, when LOG (ctest's output, with the tests' own
# output) names a failing test that is neither the design test nor one whose source states
# Execute's caption in its expected words; prints what failed.
expected_failures() {
  /usr/bin/python3 - "$1" <<'EOF'
import pathlib, re, sys

output = pathlib.Path(sys.argv[1]).read_text(errors="replace")
sources = {p: p.read_text(errors="replace") for p in pathlib.Path("tests").rglob("*.cpp")}
# GoogleTest's failed tests ("[  FAILED  ] Suite.Name", "Prefix/Suite.Name/0") and Qt Test's
# ("FAIL!  : Class::function()").
failed = set(re.findall(r"^\[  FAILED  \] ([\w/]+\.[\w/]+)", output, re.M))
failed |= {f"{c}::{f}" for c, f in re.findall(r"^FAIL!  : (\w+)::(\w+)\(", output, re.M)}
# ctest's list of what failed: tests by name (a test program split test by test) or whole
# programs (under wine, and Qt Test's), whose own output names their failed tests above.
listed = re.findall(r"^\s*\d+ - (\S+) \(", output.split("The following tests FAILED:")[-1], re.M) \
    if "The following tests FAILED:" in output else []
failed |= {t for t in listed if "." in t}
programs = [t for t in listed if "." not in t]
# A program that failed without naming a failed test of its own (a crash, a timeout).
silent = [p for p in programs if not failed]

def body(test):
    """The source of one test: from its TEST line (or its Qt Test function) to the next."""
    if "::" in test:
        cls, name = test.split("::")
        pattern = rf"^void\s+(?:{cls}::)?{name}\s*\(\)"
    else:
        suite, name = [part for part in test.split("/") if "." in part][0].split(".")
        pattern = rf"^(?:TEST|TEST_F|TEST_P|TYPED_TEST)\(\s*{suite}\s*,\s*{name}\s*\)"
    for text in sources.values():
        found = re.search(pattern, text, re.M)
        if found:
            rest = text[found.end():]
            end = re.search(r"^(?:TEST|TEST_F|TEST_P|TYPED_TEST)\(|^void\s+\w", rest, re.M)
            return rest[: end.start()] if end else rest
    return ""


def states_execute(test):
    return any("Execute" in s for s in re.findall(r'"(?:[^"\\]|\\.)*"', body(test)))


design = {"FormLayout.TheMainWindowAsDesigned"}
unexpected = sorted(t for t in failed if t not in design and not states_execute(t))
print("form-experiment: failing tests:", ", ".join(sorted(failed)) or "none")
print("form-experiment: of them stating Execute's caption:",
      ", ".join(sorted(t for t in failed if t not in design and states_execute(t))) or "none")
if unexpected or silent:
    print("form-experiment: unexpected failures:", ", ".join(unexpected + silent))
if not design & failed:
    print("form-experiment: the design test did not fail")
sys.exit(1 if unexpected or silent or not design & failed else 0)
EOF
}

check "the copy's dev preset configures and builds" \
  sh -c 'cmake --preset dev >"$1/dev-build.txt" 2>&1 && cmake --build --preset dev -j4 >>"$1/dev-build.txt" 2>&1' _ "$log"
ctest --preset dev -j4 --output-on-failure >"$log/ctest.txt" 2>&1
check "of the dev build's tests only the design test and those stating Execute's caption fail" \
  expected_failures "$log/ctest.txt"
check "the Qt window's end-to-end test passes" \
  scripts/qt-e2e.sh "$log/qt-shots" -k "not docs_picture and not example_picture"
check "the copy's windows preset configures and builds" \
  sh -c 'cmake --preset windows >"$1/windows-build.txt" 2>&1 && cmake --build --preset windows -j4 >>"$1/windows-build.txt" 2>&1' _ "$log"
windows_tests() {
  (
    wine_env "$tree/build/windows/wineprefix"
    unset DISPLAY
    trap 'wineserver -k 2>/dev/null || true' EXIT
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
    ctest --preset windows --output-on-failure
  ) >"$log/wine.txt" 2>&1
  expected_failures "$log/wine.txt"
}
check "of the Windows build's tests only the design test and those stating Execute's caption fail" \
  windows_tests
check "the Windows window's end-to-end test passes" \
  scripts/win32-e2e.sh "$log/win32-shots" -k "not docs_picture"
echo "form-experiment: the logs are in $log"
tests_summary form-experiment
