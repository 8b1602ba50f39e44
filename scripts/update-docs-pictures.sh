#!/usr/bin/env bash
# Copies the build's pictures over docs/: every picture that docs/ holds, and every picture
# that README.md or docs/*.md shows, is taken from where the end-to-end runs write it:
#   build/dev/screenshots      scripts/qt-e2e.sh (the Qt window; picture-example.png too)
#   build/windows/screenshots  scripts/win32-e2e.sh (the Windows window)
#   build/screenshots          scripts/package-test.sh (the installed packages)
# Run those first (scripts/test.sh runs them all). The end-to-end runs fail while a picture of
# docs/ differs from the build's in more than 2 % of its pixels (tests/e2e/desktop.py); this
# puts docs/ right. Lists what it copied; fails, copying the rest, when the build has no picture
# of a name that docs/ holds or shows.
# Usage: scripts/update-docs-pictures.sh [--dry-run]
set -euo pipefail
cd "$(dirname "$0")/.."
dry_run=false
[ "${1:-}" = --dry-run ] && dry_run=true
folders=(build/dev/screenshots build/windows/screenshots build/screenshots)

# The names: the pictures in docs/ and those the documents show (docs/NAME.png or NAME.png
# beside them).
names=$(
  {
    find docs -maxdepth 1 -name '*.png' -printf '%f\n'
    grep -ohE '\(docs/[A-Za-z0-9._-]+\.png\)' README.md | sed -E 's|\(docs/(.*)\)|\1|'
    grep -ohE '\([A-Za-z0-9._-]+\.png\)' docs/*.md 2>/dev/null | tr -d '()' || true
  } | sort -u
)
missing=0 copied=0 same=0
for name in $names; do
  source=""
  for folder in "${folders[@]}"; do
    if [ -f "$folder/$name" ]; then
      source=$folder/$name
      break
    fi
  done
  if [ -z "$source" ]; then
    echo "update-docs-pictures: no build picture docs/$name (looked in ${folders[*]})" >&2
    missing=$((missing + 1))
  elif [ -f "docs/$name" ] &&
    [ "$(compare -metric AE "$source" "docs/$name" null: 2>&1 || true)" = 0 ]; then
    same=$((same + 1))
  else
    echo "docs/$name <- $source"
    $dry_run || cp "$source" "docs/$name"
    copied=$((copied + 1))
  fi
done
echo "update-docs-pictures: $copied copied, $same already the build's, $missing without a build picture"
[ "$missing" -eq 0 ]
