#!/usr/bin/env bash
# Peak memory of circuiteer --thumbnail, as the kernel counts it (/usr/bin/time -v, "Maximum
# resident set size"), for every input a file manager may hand it: the seed tracks of the fuzz
# corpus, the largest tracks the format holds (make_tracks extremes), and crafted files that
# claim more than they hold (a cell map count of 2^31 - 1 in a 64 GiB sparse file, counts
# behind a cut-off file). At 128 px, the file manager's usual size, and at 1024 px, the
# largest taken. Target: under 32 MiB each. Exits non-zero when one misses it.
# Usage: scripts/thumbnail-memory.sh [BUILD]   (default build/release; scripts/bench.sh builds it)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
circuiteer=$build/src/cli/circuiteer
make_tracks=$build/bench/make_tracks
limit_kb=32768

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in"
cp fuzz/corpus/load_track/*.trk "$work/in/"
"$make_tracks" "$work/in" extremes

# crafted NAME COUNT SIZE: a 0x105 header whose cell map count is COUNT, in a file of SIZE.
crafted() {
  local file=$work/in/$1.trk
  printf '\x05\x01GR\0\0\0\0\0\0\0\0\0\0\0\0' >"$file"
  printf "$(printf '%08x' "$2" | sed -E 's/(..)(..)(..)(..)/\\x\4\\x\3\\x\2\\x\1/')" >>"$file"
  truncate -s "$3" "$file"
}
crafted Claim2G 0x7FFFFFFF 64G
crafted Claim1G 0x3FFFFFF0 2G
crafted Negative 0x80000000 4K
crafted FullMapCutShort 0x40000 100K

missed=0
peak=0
for size in 128 1024; do
  for track in "$work"/in/*.trk; do
    rm -f "$work/out.png"
    status=0
    /usr/bin/time -v "$circuiteer" --thumbnail "$size" "$track" "$work/out.png" \
      >/dev/null 2>"$work/time.txt" || status=$?
    kb=$(sed -n 's/^\tMaximum resident set size (kbytes): //p' "$work/time.txt")
    printf '%5s px  %-24s exit %s  %6s KiB\n' "$size" "$(basename "$track")" "$status" "$kb"
    [ "$kb" -gt "$peak" ] && peak=$kb
    if [ "$kb" -ge "$limit_kb" ]; then
      echo "thumbnail-memory: $(basename "$track") at $size px took $kb KiB (target: under $limit_kb)" >&2
      missed=1
    fi
  done
done
echo "thumbnail-memory: peak ${peak} KiB of at most $limit_kb"
exit "$missed"
