#!/usr/bin/env bash
# The writer of the Windows build under wine, beside the native one: a killed circuiteer.exe
# leaves nothing that the next run does not sweep at once, and a native circuiteer and
# circuiteer.exe writing into one folder at the same time fail none of their outputs and
# leave no temporary. Expects the "dev" and "windows" presets built; takes seconds. Called by
# scripts/test.sh after scripts/wine-tests.sh, or alone.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib.sh

native=$PWD/build/dev/src/cli/circuiteer
windows=$PWD/build/windows/src/cli/circuiteer.exe
for program in "$native" "$windows"; do
  [ -e "$program" ] || { echo "wine-writer: $program is missing"; exit 1; }
done

wine_env "$PWD/build/windows/wineprefix"
unset DISPLAY
work=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
wineboot -i >/dev/null 2>&1 || true

# The largest track the format holds in few lines: a cell map whose every cell differs from
# the one before (262144 items), a height map of 65535 bytes; some 600 KB to write, so that
# a run of sixty lasts long enough to be killed in the middle.
source_track=$work/large.trk
python3 - "$source_track" <<'PY'
import struct, sys
items = [(i % 2) + 16 for i in range(512 * 512)]
body = struct.pack("<HHIBBHhBBi", 0x105, 0x5247, 0, 1, 2, 3, 4, 105, 1, len(items))
body += struct.pack("<%dH" % len(items), *items)
body += struct.pack("<H", 65535) + bytes(i % 251 for i in range(65535))
body += struct.pack("<HBBHB", 0, 0, 0, 0, 0)  # no objects, pit crews, checkpoints or lines
body += b"\xff\xff" + bytes(30) + bytes(500) + b"\xff\xff" + struct.pack("<I", 0)
open(sys.argv[1], "wb").write(body)
PY

# sixty FOLDER: sixty tracks T01.trk ... T60.trk in FOLDER.
sixty() {
  mkdir -p "$1"
  for i in $(seq -w 1 60); do cp "$source_track" "$1/T$i.trk"; done
}

# count FOLDER PATTERN: how many names in FOLDER match the extended regular expression.
count() { ls -A "$1" | grep -cE "$2" || true; }

# No temporary of either build is left in FOLDER.
no_temporary() { [ -z "$(find "$1" -name '.circuiteer-*')" ]; }

# writing_or_ended FOLDER: a temporary shows in FOLDER, or the run (process $run) ended.
writing_or_ended() { [ -n "$(find "$1" -name '.circuiteer-*')" ] || ! kill -0 "$run" 2>/dev/null; }

# 1. circuiteer.exe killed while it replaces sixty outputs (wine runs the program in the
# process it starts, so the kill ends the run in the middle of a write more often than not),
# then at once the next run: it sweeps the temporary of the killed process, whose number no
# longer runs, and writes every output.
killed_then_next() {
  local dir=$work/killed
  sixty "$dir"
  wine "$windows" --mirror --quiet "$dir"/T[0-9][0-9].trk >/dev/null 2>&1 || return 1
  wine "$windows" --mirror --yes-to-all --quiet "$dir"/T[0-9][0-9].trk >/dev/null 2>&1 &
  run=$!
  wait_until writing_or_ended "$dir" || true
  kill -KILL "$run" 2>/dev/null || true
  wait "$run" 2>/dev/null || true
  echo "killed run left: $(find "$dir" -name '.circuiteer-*' -printf '%f ')"
  wine "$windows" --mirror --yes-to-all --quiet "$dir"/T[0-9][0-9].trk >/dev/null 2>&1 || return 1
  no_temporary "$dir" && [ "$(count "$dir" ' M\.trk$')" -eq 60 ]
}
check "a killed circuiteer.exe leaves no temporary after the next run" killed_then_next

# 2. The native circuiteer and circuiteer.exe at the same time into one folder: different
# outputs of the same sixty sources, then the same sixty outputs, each replacing what it
# finds. Every run succeeds, every output is whole.
beside() {
  local dir=$work/beside
  sixty "$dir/src"
  mkdir -p "$dir/out"
  "$native" --mirror --quiet -o "$dir/out" "$dir/src"/T[0-9][0-9].trk &
  local one=$!
  wine "$windows" --reverse --quiet -o "$dir/out" "$dir/src"/T[0-9][0-9].trk >/dev/null 2>&1 &
  local two=$!
  wait "$one" || return 1
  wait "$two" || return 1
  [ "$(count "$dir/out" ' M\.trk$')" -eq 60 ] && [ "$(count "$dir/out" ' R\.trk$')" -eq 60 ] &&
    no_temporary "$dir/out" || return 1
  "$native" --mirror --yes-to-all --quiet -o "$dir/out" "$dir/src"/T[0-9][0-9].trk &
  one=$!
  wine "$windows" --mirror --yes-to-all --quiet -o "$dir/out" "$dir/src"/T[0-9][0-9].trk >/dev/null 2>&1 &
  two=$!
  wait "$one" || return 1
  wait "$two" || return 1
  [ "$(count "$dir/out" ' M\.trk$')" -eq 60 ] && no_temporary "$dir/out" || return 1
  local output
  for output in "$dir/out"/*" M.trk"; do
    cmp -s "$output" "$dir/out/T01 M.trk" || return 1
  done
  "$native" --info "$dir/out/T01 M.trk" | grep -q 'Version format 0x0105'
}
check "circuiteer and circuiteer.exe writing sixty outputs into one folder at once" beside

tests_summary "wine writer"
