#!/usr/bin/env bash
# Benchmarks, every figure printed against its target; exits non-zero when one is missed.
# The machine may be shared and loaded: what is compared is measured in the same run, as
# ratios, and the load is printed beside them.
#
# - Core operations (Google Benchmark): a 250,000-item map loaded, mirrored, reversed and
#   written in under 400 us of CPU.
# - Pictures (in process): at 512 px every track, the largest included, within 3x the
#   typical one; the same at the thumbnail sizes 128 and 256.
# - Thumbnails as whole processes (circuiteer --thumbnail 128, median CPU of the process):
#   a typical track within 6 ms, the densest within 20 ms; under 32 MiB for any input
#   (scripts/thumbnail-memory.sh).
# - Whole conversions (circuiteer --mirror --reverse --yes-to-all) of three folders: COUNT
#   typical tracks, COUNT of mixed sizes (every tenth with a noisy map of 16,000 to 250,000
#   items), and COUNT / 10 of the largest tracks the format holds. Each round times cp -r of
#   the folder, the floor (bench/safe_write_floor: read each file and write it through an
#   unnamed file and a link, the way circuiteer writes, with no track work) and circuiteer,
#   in an order that turns round from round to round; medians over ROUNDS rounds. Target:
#   circuiteer within 1.25x cp -r on every folder; the distance to the floor is printed.
#   A batch stays under 8 MiB (16 MiB for the largest tracks, 1.4 MB each).
# - A file that claims 2^31 cell map items: under 64 MiB and a second.
# Usage: scripts/bench.sh [COUNT] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."

count=${1:-1000}
rounds=${2:-7}

scripts/setup.sh test
cmake --preset release >/dev/null
cmake --build --preset release -j4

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
echo "=== track pictures (in process; load: $(cut -d' ' -f1-3 /proc/loadavg)) ==="
build/release/bench/picture_bench --benchmark_min_time=0.5 --benchmark_color=false | tee "$work/picture.log"

# cpu_of LOG BENCHMARK: the CPU time Google Benchmark printed for BENCHMARK, in ms.
cpu_of() {
  awk -v name="$2" '$1 == name { t = $4; if ($5 == "us") t /= 1000; if ($5 == "ns") t /= 1e6; print t }' "$1"
}

# within_ratio WHAT VALUE BASE LIMIT: VALUE / BASE is at most LIMIT; says which.
within_ratio() {
  if [ -z "$2" ] || [ -z "$3" ]; then
    echo "target missed: $1 did not run" >&2
    missed=1
    return
  fi
  local verdict
  verdict=$(awk -v a="$2" -v b="$3" -v l="$4" 'BEGIN {print (a <= l * b) ? "met:   " : "missed:"}')
  local line
  line=$(awk -v w="$1" -v a="$2" -v b="$3" -v l="$4" -v v="$verdict" \
    'BEGIN {printf "target %s %s %.2fx (%.3g against %.3g; at most %sx)", v, w, a / b, a, b, l}')
  if [ "$verdict" = "met:   " ]; then
    echo "$line"
  else
    echo "$line" >&2
    missed=1
  fi
}

echo
for size in 512 256; do
  typical=$(cpu_of "$work/picture.log" "BM_Picture_Typical/$size")
  for name in RandomLists WorstCase RandomLines Zigzag; do
    value=$(cpu_of "$work/picture.log" "BM_Picture_$name/$size")
    [ -n "$value" ] || continue
    within_ratio "picture $name/$size against Typical/$size" "$value" "$typical" 3
  done
done
for size in 128 256; do
  typical=$(cpu_of "$work/picture.log" "BM_Thumbnail_Typical/$size")
  for name in RandomLines WorstCase Zigzag; do
    within_ratio "thumbnail $name/$size against Typical/$size" \
      "$(cpu_of "$work/picture.log" "BM_Thumbnail_$name/$size")" "$typical" 3
  done
done

# Thumbnails as the file manager starts them: one whole process each.
echo
echo "=== circuiteer --thumbnail 128 as a whole process (median CPU of 21 runs; load: $(cut -d' ' -f1-3 /proc/loadavg)) ==="
build/release/bench/make_tracks "$work/extremes" extremes
densest=0
for name in Typical WorstCase RandomLines Zigzag; do
  read -r cpu_us peak_kb < <(build/release/bench/process_cpu 21 "$circuiteer" --thumbnail 128 \
    "$work/extremes/$name.trk" "$work/thumbnail.png")
  limit=20000
  [ "$name" = Typical ] && limit=6000
  if [ "$cpu_us" -le "$limit" ] && [ "$peak_kb" -lt 32768 ]; then
    echo "target met:    thumbnail of $name: ${cpu_us} us of CPU (at most ${limit}), ${peak_kb} KiB (under 32 MiB)"
  else
    echo "target missed: thumbnail of $name: ${cpu_us} us of CPU (at most ${limit}), ${peak_kb} KiB (under 32 MiB)" >&2
    missed=1
  fi
done

now() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# time_one PROGRAM FOLDER: the microseconds PROGRAM takes on FOLDER, a fresh copy of the
# tracks made beforehand (cp -r copies FOLDER itself).
time_one() {
  local program=$1 src=$2 t0 t1
  rm -rf "$work/out"
  if [ "$program" != copy ]; then
    cp -r "$src" "$work/out"
  fi
  sync
  t0=$(now)
  case $program in
    copy) cp -r "$src" "$work/out" ;;
    floor) build/release/bench/safe_write_floor "$work"/out/*.trk ;;
    circuiteer) "$circuiteer" --mirror --reverse --yes-to-all "$work"/out/*.trk >/dev/null ;;
  esac
  t1=$(now)
  echo $(((t1 - t0) / 1000))
}

# whole_run NAME TARGET PEAK_KIB: times cp -r, the floor and circuiteer on $work/NAME, round by round
# in a turning order, and compares the medians.
whole_run() {
  local name=$1 target=$2 peak_limit=$3 src=$work/$1
  local -A times=()
  local programs=(copy floor circuiteer)
  echo
  echo "=== circuiteer --mirror --reverse --yes-to-all on the $name folder vs cp -r and the floor ==="
  echo "tracks: $(find "$src" -name '*.trk' | wc -l), $(du -sh "$src" | cut -f1) in all; load before: $(cut -d' ' -f1-3 /proc/loadavg)"
  for round in $(seq "$rounds"); do
    for k in 0 1 2; do
      local program=${programs[$(((round + k) % 3))]}
      times[$program]+="$(time_one "$program" "$src") "
    done
  done
  local copy_us floor_us conv_us peak_kb
  copy_us=$(printf '%s\n' ${times[copy]} | median)
  floor_us=$(printf '%s\n' ${times[floor]} | median)
  conv_us=$(printf '%s\n' ${times[circuiteer]} | median)
  echo "cp -r:       median ${copy_us} us (${times[copy]% })"
  echo "floor:       median ${floor_us} us (${times[floor]% })"
  echo "circuiteer:  median ${conv_us} us (${times[circuiteer]% })"
  echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"
  awk -v a="$floor_us" -v b="$copy_us" 'BEGIN {printf "floor:       %.2fx cp -r\n", a / b}'
  awk -v a="$conv_us" -v b="$floor_us" 'BEGIN {printf "circuiteer:  %.2fx the floor\n", a / b}'
  within_ratio "circuiteer on the $name folder against cp -r" "$conv_us" "$copy_us" "$target"
  # Peak memory of a whole batch: the largest resident set, as the kernel counted it.
  rm -rf "$work/out"
  cp -r "$src" "$work/out"
  peak_kb=$(/usr/bin/time -f %M "$circuiteer" --mirror --reverse --yes-to-all "$work"/out/*.trk 2>&1 >/dev/null | tail -1)
  if [ "$peak_kb" -lt "$peak_limit" ]; then
    echo "target met:    peak memory ${peak_kb} KiB for the batch (under ${peak_limit} KiB)"
  else
    echo "target missed: peak memory ${peak_kb} KiB for the batch (under ${peak_limit} KiB)" >&2
    missed=1
  fi
  rm -rf "$work/out"
}

build/release/bench/make_tracks "$work/typical" "$count"
build/release/bench/make_tracks "$work/mixed" "$count" mixed
build/release/bench/make_tracks "$work/largest" $((count / 10)) largest
whole_run typical 1.25 8192
whole_run mixed 1.25 8192
whole_run largest 1.25 16384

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
