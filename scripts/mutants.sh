#!/usr/bin/env bash
# Plants the faults of tests/mutants.txt one at a time in a copy of the tree and says for
# each whether its tests catch it: scripts/mutants.sh [--no-baseline] [ID...]. A tool for the
# developer, not a stage of scripts/test.sh (it takes long); see scripts/mutants.py.
set -euo pipefail
exec python3 "$(dirname "$0")/mutants.py" "$@"
