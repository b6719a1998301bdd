#!/usr/bin/env bash
# Each binary given searches no folder of the caller's for its libraries:
# its RUNPATH (or RPATH) holds no empty entry, which means the current
# folder, and no relative one. Absolute paths and $ORIGIN paths are fine.
set -euo pipefail
status=0
for binary in "$@"; do
  dynamic=$(readelf -d "$binary") || { echo "readelf cannot read $binary" >&2; status=1; continue; }
  # A file may have both an RPATH and a RUNPATH: each list is checked.
  while IFS= read -r paths; do
    IFS=: read -r -a entries <<<"$paths:"
    for entry in "${entries[@]}"; do
      if [[ -z $entry || ( $entry != /* && $entry != '$ORIGIN'* ) ]]; then
        echo "$binary searches \"$entry\" for libraries (its path list: \"$paths\")" >&2
        status=1
        break
      fi
    done
  done < <(sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]$/\2/p' <<<"$dynamic")
done
exit $status
