#!/usr/bin/env bash
# The catalogue of the program's own texts (po/).
#   scripts/catalogue.sh update   extracts the messages from src/ into the English template
#                                 po/marrowgate-circuiteer.pot and merges it into every po/*.po
#   scripts/catalogue.sh check    fails unless every translation is complete (no untranslated,
#                                 no fuzzy entry, no error of msgfmt --check) and the template
#                                 and every translation hold exactly the messages src/ uses
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
template=$root/po/marrowgate-circuiteer.pot

# tr(id), trc(context, id), trn(singular, plural, n), mark(id): the functions of
# src/text/message.h.
extract() {
  (cd "$root" && find src -name '*.cpp' -o -name '*.h' | LC_ALL=C sort) |
    (cd "$root" && xgettext --language=C++ --from-code=UTF-8 --keyword= --keyword=tr:1 \
       --keyword=trc:1c,2 --keyword=trn:1,2 --keyword=mark:1 --add-comments=TRANSLATORS: --sort-by-file \
       --package-name=MarrowgateCircuiteer --no-location -o "$1" -f -)
}

case "${1:-check}" in
  update)
    extract "$template.new"
    # The template's header without the dates that would change it at every update.
    sed -e '1,/^$/{/^"POT-Creation-Date/d;s/charset=CHARSET/charset=UTF-8/;s/^# SOME DESCRIPTIVE TITLE./# The English texts of MarrowgateCircuiteer: the template of its translations./}' \
      "$template.new" >"$template"
    rm -f "$template.new"
    for po in "$root"/po/*.po; do
      msgmerge --quiet --update --backup=none --no-fuzzy-matching --no-location "$po" "$template"
    done
    ;;
  check)
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    extract "$work/used.pot"
    status=0
    # The template holds the messages the sources use, no more and no fewer.
    if ! msgcmp --use-untranslated -N "$template" "$work/used.pot" ||
       ! msgcmp --use-untranslated -N "$work/used.pot" "$template"; then
      echo "catalogue: po/marrowgate-circuiteer.pot is not what src/ uses: run scripts/catalogue.sh update" >&2
      status=1
    fi
    for po in "$root"/po/*.po; do
      name=$(basename "$po")
      # Every message translated: msgcmp without --use-untranslated/--use-fuzzy counts an
      # untranslated or fuzzy entry as missing.
      if ! msgcmp -N "$po" "$work/used.pot"; then
        echo "catalogue: $name lacks translations of messages src/ uses" >&2
        status=1
      fi
      if ! msgcmp --use-untranslated --use-fuzzy -N "$work/used.pot" "$po"; then
        echo "catalogue: $name holds messages src/ no longer uses" >&2
        status=1
      fi
      statistics=$(msgfmt --check --statistics -o /dev/null "$po" 2>&1) || { echo "$statistics" >&2; status=1; }
      echo "$name: $statistics"
      case "$statistics" in
        *fuzzy*|*untranslated*) echo "catalogue: $name is not complete" >&2; status=1 ;;
      esac
    done
    exit $status
    ;;
  *) echo "usage: $0 [update|check]" >&2; exit 2 ;;
esac
