#!/usr/bin/env bash
# Runs each fuzz target for its share of the given number of seconds (default 60 in all)
# from the seed corpus; exits non-zero on any finding. Expects the "fuzz" preset to be built.
#   load_track_fuzz     loading, writing, loading again, mirroring and reversing
#   track_picture_fuzz  loading, mirroring, reversing, drawing at a size from the input (the
#                       full picture or the file manager's thumbnail), PNG
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
share=$(( seconds / 2 > 0 ? seconds / 2 : 1 ))
mkdir -p build/fuzz/findings build/fuzz/corpus/load_track build/fuzz/corpus/track_picture
cp -n fuzz/corpus/load_track/* build/fuzz/corpus/load_track/
# The picture target's seeds: the same tracks behind two bytes that ask for a 65-pixel
# picture with overlays and legend, and again behind two that ask for a 128-pixel thumbnail.
for seed in fuzz/corpus/load_track/*; do
  target=build/fuzz/corpus/track_picture/$(basename "$seed")
  [ -e "$target" ] || { printf '\x40\x0c'; cat "$seed"; } >"$target"
  target=build/fuzz/corpus/track_picture/thumbnail-$(basename "$seed")
  [ -e "$target" ] || { printf '\x7f\x10'; cat "$seed"; } >"$target"
done

# An input that runs longer than a minute counts as a hang: a limit that a sanitizer build on a
# busy machine meets.
run() {
  local name=$1 max_len=$2
  local log=build/fuzz/$name.log
  "build/fuzz/fuzz/$name" -max_total_time="$share" -max_len="$max_len" -timeout=60 -rss_limit_mb=2048 \
    -artifact_prefix="build/fuzz/findings/$name-" -print_final_stats=1 "build/fuzz/corpus/${name%_fuzz}" 2>"$log" || {
    tail -n 60 "$log"
    echo "fuzz: $name FAILED (see build/fuzz/findings)"
    exit 1
  }
  # Coverage and speed: the last status line (cov: edges, exec/s) and the run count.
  grep -E '^#[0-9]+.*(DONE|pulse|NEW|REDUCE)' "$log" | tail -1 || true
  grep -E '^stat::number_of_executed_units|^stat::average_exec_per_sec' "$log" || true
  echo "fuzz: $name: no findings in ${share}s"
}

run load_track_fuzz 8192
run track_picture_fuzz 8192
