#!/usr/bin/env bash
# Runs the track loader's fuzz target for the given number of seconds (default 60) from the
# seed corpus; exits non-zero on any finding. Expects the "fuzz" preset to be built.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
target=build/fuzz/fuzz/load_track_fuzz
work=build/fuzz/corpus
mkdir -p "$work" build/fuzz/findings
cp -n fuzz/corpus/load_track/* "$work"/
"$target" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix=build/fuzz/findings/ -print_final_stats=1 "$work" 2>build/fuzz/fuzz.log || {
  tail -n 60 build/fuzz/fuzz.log
  echo "fuzz: FAILED (see build/fuzz/findings)"
  exit 1
}
grep -E '^stat::number_of_executed_units|^Done' build/fuzz/fuzz.log || true
echo "fuzz: no findings in ${seconds}s"
