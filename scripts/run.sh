#!/usr/bin/env bash
# Sets up, builds and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh run
cmake --preset dev >/dev/null
cmake --build --preset dev --target circuiteer
exec build/dev/src/cli/circuiteer --help
