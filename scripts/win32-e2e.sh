#!/usr/bin/env bash
# The Windows window's end-to-end test: tests/e2e/test_win32_window.py, run by pytest (see its
# docstring for what it checks). Drives the real marrowgate-circuiteer.exe under wine in
# virtual X displays as a user would, and writes screenshots of its windows and boxes; the
# pictures of docs/ must match them (scripts/update-docs-pictures.sh copies them over docs/).
# Usage: scripts/win32-e2e.sh [SCREENSHOT_FOLDER [PYTEST_ARGUMENT...]]
#   (default: build/windows/screenshots; e.g. scripts/win32-e2e.sh "" -k about)
# Expects the "windows" preset to be built. Ends with pytest's summary line. Never hangs:
# every wait has its limit, and the whole run is limited too (MC_E2E_TIMEOUT, 3600 s).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/windows/screenshots}")
exec timeout --kill-after=30 "${MC_E2E_TIMEOUT:-3600}" \
  /usr/bin/python3 -m pytest tests/e2e/test_win32_window.py --shots "$out" "${@:2}"
