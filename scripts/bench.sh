#!/usr/bin/env bash
# Benchmarks: the core operations (Google Benchmark), then whole runs of circuiteer against a
# plain copy of the same folder, in the same run, on two folders: 1,000 typical generated
# tracks, and 1,000 tracks of mixed sizes (most small, every tenth with a noisy cell map of
# 16,000 to 250,000 items). Then the memory a crafted count can claim.
# Targets: a 250,000-item map loaded, mirrored, reversed and written in under 400 us of CPU;
# pictures at 512 px: 65,535 random racing-line points under 100 ms, a racing line zigzagging
# 65,535 times under 250 ms, the worst case (every list full) under 60 ms, a typical track
# under 5 ms; the file manager's 128-px thumbnail (drawn and encoded) of a typical track under
# 15 ms and of the 65,535 random lines with every list full under 60 ms; at most 1.5x the copy
# on the typical folder, at most 2x on the mixed one, under 8 MiB for a batch; under 64 MiB
# and a second for a file that claims 2^31 cell map items; under 32 MiB for any thumbnail
# (scripts/thumbnail-memory.sh).
# Exits non-zero when a target is missed.
# Usage: scripts/bench.sh [COUNT] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."

count=${1:-1000}
rounds=${2:-5}

scripts/setup.sh test
cmake --preset release >/dev/null
cmake --build --preset release

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
circuiteer=build/release/src/cli/circuiteer
missed=0

# under_target LOG BENCHMARK LIMIT UNIT: the CPU time of BENCHMARK in LOG, what Google
# Benchmark printed ("NAME  TIME UNIT  CPU UNIT  ITERATIONS ..."), is below LIMIT in UNIT;
# says which.
under_target() {
  local cpu
  cpu=$(awk -v name="$2" -v unit="$4" '$1 == name && $5 == unit { print $4 }' "$1")
  if [ -z "$cpu" ]; then
    echo "bench: $2 did not run" >&2
    missed=1
    return
  fi
  if [ "$(awk -v t="$cpu" -v l="$3" 'BEGIN {print (t < l) ? 1 : 0}')" = 1 ]; then
    echo "target met:    $2 $cpu $4 of CPU (under $3 $4)"
  else
    echo "target missed: $2 $cpu $4 of CPU (under $3 $4)" >&2
    missed=1
  fi
}

echo "=== core operations ==="
build/release/bench/core_bench --benchmark_min_time=0.5 --benchmark_color=false | tee "$work/core.log"
under_target "$work/core.log" BM_LoadMirrorReverseWrite_Noisy/250000 400 us

echo
echo "=== track pictures (the preview's 256 px, the file's 512 px) ==="
build/release/bench/picture_bench --benchmark_min_time=0.5 --benchmark_color=false | tee "$work/picture.log"
under_target "$work/picture.log" BM_Picture_RandomLines/512 100 ms
under_target "$work/picture.log" BM_Picture_Zigzag/512 250 ms
under_target "$work/picture.log" BM_Picture_WorstCase/512 60 ms
under_target "$work/picture.log" BM_Picture_Typical/512 5 ms
under_target "$work/picture.log" BM_Thumbnail_Typical/128 15 ms
under_target "$work/picture.log" BM_Thumbnail_RandomLines/128 60 ms

now() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# whole_run NAME TARGET: times cp -r, circuiteer and the floor (bench/safe_copy) on
# $work/NAME, round by round, and compares the medians.
whole_run() {
  local name=$1 target=$2 src=$work/$1
  local copy_times=() conv_times=() floor_times=()
  echo
  echo "=== circuiteer --mirror --reverse --yes-to-all on $count $name tracks vs cp ==="
  du -sh "$src" | awk '{print "tracks: " $1 " in all"}'
  for round in $(seq "$rounds"); do
    rm -rf "$work/copy" "$work/conv" "$work/floor"
    cp -r "$src" "$work/conv"
    cp -r "$src" "$work/floor"
    sync
    t0=$(now); cp -r "$src" "$work/copy"; t1=$(now)
    copy_times+=($(( (t1 - t0) / 1000 )))
    t0=$(now)
    "$circuiteer" --mirror --reverse --yes-to-all "$work"/conv/*.trk >/dev/null
    t1=$(now)
    conv_times+=($(( (t1 - t0) / 1000 )))
    t0=$(now)
    build/release/bench/safe_copy "$work"/floor/*.trk
    t1=$(now)
    floor_times+=($(( (t1 - t0) / 1000 )))
  done
  local copy_us conv_us floor_us peak_kb
  copy_us=$(printf '%s\n' "${copy_times[@]}" | median)
  conv_us=$(printf '%s\n' "${conv_times[@]}" | median)
  floor_us=$(printf '%s\n' "${floor_times[@]}" | median)
  echo "cp -r:       median ${copy_us} us over $rounds rounds (${copy_times[*]})"
  echo "floor:       median ${floor_us} us (${floor_times[*]}; read, write a temporary file, rename; no track work)"
  echo "circuiteer:  median ${conv_us} us over $rounds rounds (${conv_times[*]})"
  awk -v a="$floor_us" -v b="$copy_us" 'BEGIN {printf "floor ratio: %.2fx the copy\n", a / b}'
  awk -v a="$conv_us" -v b="$copy_us" -v t="$target" -v n="$name" \
    'BEGIN {printf "ratio:       %.2fx the copy on the %s folder (target: at most %sx)\n", a / b, n, t}'
  if [ "$(awk -v a="$conv_us" -v b="$copy_us" -v t="$target" 'BEGIN {print (a <= t * b) ? 1 : 0}')" != 1 ]; then
    echo "bench: the $name folder missed its target" >&2
    missed=1
  fi
  # Peak memory of a whole batch: the largest resident set, as the kernel counted it.
  rm -rf "$work/conv"
  cp -r "$src" "$work/conv"
  peak_kb=$(/usr/bin/time -f %M "$circuiteer" --mirror --reverse --yes-to-all "$work"/conv/*.trk 2>&1 >/dev/null | tail -1)
  echo "peak memory: ${peak_kb} KiB for the batch of $count $name tracks (target: under 8 MiB)"
  if [ "$peak_kb" -ge 8192 ]; then
    echo "bench: the $name batch took too much memory" >&2
    missed=1
  fi
  rm -rf "$work/copy" "$work/conv" "$work/floor"
}

build/release/bench/make_tracks "$work/typical" "$count"
build/release/bench/make_tracks "$work/mixed" "$count" mixed
whole_run typical 1.5
whole_run mixed 2

# A file that claims more than it can be: a 0x105 header with a huge cell map count in a
# large sparse file. Refused (or converted) within a second and under 64 MiB.
echo
echo "=== crafted counts (targets: under 64 MiB, under a second) ==="
crafted() {
  local count_hex=$1 size=$2 file=$work/crafted/Claim.trk
  mkdir -p "$work/crafted"
  rm -f "$work"/crafted/*
  # Version 0x105, "GR", trailer offset 0, Attr1..Attr6 0, then the count, little-endian.
  printf '\x05\x01GR\0\0\0\0\0\0\0\0\0\0\0\0' >"$file"
  printf "$(printf '%08x' "$count_hex" | sed -E 's/(..)(..)(..)(..)/\\x\4\\x\3\\x\2\\x\1/')" >>"$file"
  truncate -s "$size" "$file"
  # time's line comes last on the error output, after what circuiteer said.
  /usr/bin/time -f '%M %e' "$circuiteer" --mirror --yes-to-all "$file" >/dev/null 2>"$work/crafted.err" || true
  local kb secs
  read -r kb secs < <(tail -1 "$work/crafted.err")
  echo "count $(printf '0x%X' "$count_hex") in a $size file: ${kb} KiB, ${secs} s: $(head -1 "$work/crafted.err")"
  if [ "$kb" -ge 65536 ] || [ "$(awk -v s="$secs" 'BEGIN {print (s < 1) ? 1 : 0}')" != 1 ]; then
    echo "bench: the crafted count took too much memory or time" >&2
    missed=1
  fi
}
crafted 0x7FFFFFFF 64G
crafted 0x3FFFFFF0 2G

echo
echo "=== circuiteer --thumbnail: peak memory (target: under 32 MiB) ==="
scripts/thumbnail-memory.sh build/release >"$work/thumbnail-memory.log" || missed=1
tail -1 "$work/thumbnail-memory.log"

if [ "$missed" != 0 ]; then
  echo "bench: a target was missed" >&2
  exit 1
fi
echo "bench: every target met"
