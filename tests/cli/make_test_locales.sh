#!/bin/bash
# Compiles the locales the language tests run the CLI in (ja_JP.UTF-8 and
# en_US.UTF-8) into FOLDER, for LOCPATH: no system locale is needed or
# changed. Those already there are kept, as compiling takes seconds.
# Usage: make_test_locales.sh FOLDER
set -eu
folder=$1
mkdir -p "$folder"
for name in ja_JP en_US; do
    [ -e "$folder/$name.UTF-8/LC_CTYPE" ] && continue
    # localedef exits 1 for mere warnings about the source; the compiled
    # locale is what counts.
    localedef -i "$name" -f UTF-8 "$folder/$name.UTF-8" || true
    [ -e "$folder/$name.UTF-8/LC_CTYPE" ] || { echo "cannot compile $name.UTF-8" >&2; exit 1; }
done
