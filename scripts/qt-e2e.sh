#!/usr/bin/env bash
# The Qt window's end-to-end test: tests/e2e/test_qt_window.py, and the same windows as a
# screen reader lists them, tests/e2e/test_accessibility.py, run by pytest (see their
# docstrings for what they check), after the rules of their support (tests/e2e/test_desktop.py,
# no display). Starts the real program in virtual X displays, clicks it where the form table
# puts its controls, and writes PNG screenshots of the main window, the preview and the About
# box, at 96 dpi and at 125 % and 150 %; the pictures of docs/ must match them
# (scripts/update-docs-pictures.sh copies them over docs/).
# Usage: scripts/qt-e2e.sh [OUTPUT_FOLDER [PYTEST_ARGUMENT...]]
#   (default: build/dev/screenshots; e.g. scripts/qt-e2e.sh build/dev/screenshots -k about)
# Expects the "dev" preset to be built. Ends with pytest's summary line.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/dev/screenshots}")
exec /usr/bin/python3 -m pytest tests/e2e/test_desktop.py tests/e2e/test_qt_window.py \
  tests/e2e/test_accessibility.py --shots "$out" "${@:2}"
