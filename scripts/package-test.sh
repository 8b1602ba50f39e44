#!/usr/bin/env bash
# The packages as users get them: builds them (scripts/package.sh), then runs
# tests/e2e/test_packages.py (see its docstring for what it checks): lintian and the metadata,
# both Debian packages installed with apt-get, used and purged again (also when a check
# fails), the Windows zip and setup under wine, and a second build in another folder compared
# byte for byte. Run as root (or with sudo at hand).
# Usage: scripts/package-test.sh [PYTEST_ARGUMENT...]   (e.g. -k lintian)
#   PACKAGES_BUILT=1: test the packages already in build/ (no scripts/package.sh first).
#   PACKAGES_REPRODUCED=0: leave the second build out.
# Expects the "dev" preset built (its make_circuit) and the "windows" one (the thumbnail
# harness). Ends with pytest's summary line.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${PACKAGES_BUILT:-0}" != 1 ]; then
  scripts/package.sh --no-setup
fi
PACKAGES_BUILT=1 exec /usr/bin/python3 -m pytest tests/e2e/test_packages.py --shots "$PWD/build/screenshots" "$@"
