#!/bin/bash
# Every message of lumenfold-cli is in every catalogue, translated and not
# fuzzy: the messages are taken from the sources as they are now, so a
# message added without its translation fails here.
# Usage: catalogue_test.sh SOURCE_ROOT PO_FOLDER XGETTEXT_OPTION... -- SOURCE...
set -u
root=$1
po=$2
shift 2
options=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$root" || exit 1
xgettext "${options[@]}" -o "$work/now.pot" "$@" || { echo "xgettext failed"; exit 1; }
failures=0
for catalogue in "$po"/*.po; do
    # msgcmp takes untranslated and fuzzy entries for missing ones.
    if ! msgcmp "$catalogue" "$work/now.pot"; then
        echo "FAIL: $catalogue lacks translations of the messages above"
        failures=$((failures + 1))
    fi
    stats=$(msgfmt --check --statistics -o /dev/null "$catalogue" 2>&1) || {
        echo "FAIL: $catalogue: $stats"
        failures=$((failures + 1))
        continue
    }
    if [[ $stats == *untranslated* || $stats == *fuzzy* ]]; then
        echo "FAIL: $catalogue: $stats"
        failures=$((failures + 1))
    fi
done
((failures == 0)) && echo "every message translated"
exit $((failures > 0))
