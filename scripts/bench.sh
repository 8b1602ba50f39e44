#!/usr/bin/env bash
# Benchmarks: the core operations (Google Benchmark), then a whole run of circuiteer over a
# folder of 1,000 generated tracks against a plain copy of the same folder, in the same run.
# Usage: scripts/bench.sh [COUNT] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."

count=${1:-1000}
rounds=${2:-5}

scripts/setup.sh test
cmake --preset release >/dev/null
cmake --build --preset release

echo "=== core operations ==="
build/release/bench/core_bench --benchmark_min_time=0.5

echo
echo "=== track pictures (preview 256, file 512; targets: typical < 30 ms, largest < 100 ms) ==="
build/release/bench/picture_bench --benchmark_min_time=0.5

echo
echo "=== circuiteer --mirror --reverse --yes-to-all on $count tracks vs cp ==="
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/release/bench/make_tracks "$work/src" "$count"
du -sh "$work/src" | awk '{print "tracks: " $1 " in all"}'

now() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

copy_times=()
conv_times=()
floor_times=()
for round in $(seq "$rounds"); do
  rm -rf "$work/copy" "$work/conv" "$work/floor"
  cp -r "$work/src" "$work/conv"
  cp -r "$work/src" "$work/floor"
  sync
  t0=$(now); cp -r "$work/src" "$work/copy"; t1=$(now)
  copy_times+=($(( (t1 - t0) / 1000 )))
  t0=$(now)
  build/release/src/cli/circuiteer --mirror --reverse --yes-to-all "$work"/conv/*.trk >/dev/null
  t1=$(now)
  conv_times+=($(( (t1 - t0) / 1000 )))
  t0=$(now)
  build/release/bench/safe_copy "$work"/floor/*.trk
  t1=$(now)
  floor_times+=($(( (t1 - t0) / 1000 )))
done
copy_us=$(printf '%s\n' "${copy_times[@]}" | median)
conv_us=$(printf '%s\n' "${conv_times[@]}" | median)
floor_us=$(printf '%s\n' "${floor_times[@]}" | median)
echo "cp -r:       median ${copy_us} us over $rounds rounds (${copy_times[*]})"
echo "floor:       median ${floor_us} us (read, write a temporary file, rename; no track work)"
echo "circuiteer:  median ${conv_us} us over $rounds rounds (${conv_times[*]})"
awk -v a="$floor_us" -v b="$copy_us" 'BEGIN {printf "floor ratio: %.2fx the copy\n", a / b}'
awk -v a="$conv_us" -v b="$copy_us" 'BEGIN {printf "ratio:       %.2fx the copy (target: at most 2x)\n", a / b}'

# Peak memory of a whole batch: the largest resident set, as the kernel counted it.
rm -rf "$work/conv"
cp -r "$work/src" "$work/conv"
peak_kb=$(/usr/bin/time -f %M build/release/src/cli/circuiteer --mirror --reverse --yes-to-all "$work"/conv/*.trk 2>&1 >/dev/null | tail -1)
echo "peak memory: ${peak_kb} KiB for the batch of $count tracks (target: under 8 MiB)"
ratio_ok=$(awk -v a="$conv_us" -v b="$copy_us" 'BEGIN {print (a <= 2 * b) ? 1 : 0}')
if [ "$ratio_ok" != 1 ] || [ "$peak_kb" -ge 8192 ]; then
  echo "bench: a target was missed" >&2
  exit 1
fi
