#!/bin/bash
# The bash completion of lumenfold-cli, called as bash calls it, in a
# folder of a few folders and files.
# Usage: completion_test.sh COMPLETION_SCRIPT LUMENFOLD_CLI
set -u
export LC_ALL=C
script=$(realpath "$1")
cli=$(realpath "$2")
failures=0

source "$script" || { echo "cannot source $script"; exit 1; }
[[ $(complete -p lumenfold-cli) == "complete -F _lumenfold_cli lumenfold-cli" ]] ||
    { echo "not registered for lumenfold-cli"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/photos" "$work/pictures of May" "$work/-dashed"
touch "$work/page.htm" "$work/photo.jpg"
cd "$work" || exit 1

# Completes the words (the last one being typed) and prints the answers
# sorted, one a line.
complete_words() {
    COMP_WORDS=("lumenfold-cli" "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _lumenfold_cli
    printf '%s\n' "${COMPREPLY[@]}" | sort
}

expect() {
    local want=$1
    shift
    local got
    got=$(complete_words "$@" | paste -sd'|')
    if [[ $got != "$want" ]]; then
        echo "FAIL: lumenfold-cli $*: got '$got', want '$want'"
        failures=$((failures + 1))
    fi
}

# want (sorted, '|' between answers) and the words typed; the last is
# completed.
expect "--colour"                                 --col
expect "--decode-cpu|--decode-time"               --dec
expect ""                                         --decode-time ""
expect "--help|--hide-names|--html"               --h
expect "--lang|--list|--lower-comment"            -y --l
expect "red"                                      --colour r
expect "green|grey"                               -c g
expect "green|grey"                               --colour = g
expect "blue|cyan|green|grey|magenta|red|white|yellow" --colour ""
expect "all|gif|jpeg|jpeg-gif"                    --filter ""
expect "jpeg|jpeg-gif"                            -f jp
expect "jpeg|jpeg-gif"                            --filter = jp
expect "2|3|4|full"                               --size =
expect "full"                                     -s f
expect "date|name"                                --order ""
expect ""                                         --title ""
expect ""                                         -u p
# Files and folders, for a page or wallpaper may be in one.
expect "page.htm|photo.jpg|photos|pictures of May" -o p
expect "photo.jpg|photos"                         --wallpaper pho
# FOLDER: folders only, blanks and all.
expect "-dashed|photos|pictures of May"           --thumbnails ""
expect "photos|pictures of May"                   -y -s 3 p
expect "-dashed"                                  -- -d
expect ""                                         --size 3 x

# Every long option the program's help names, and no other.
want=$("$cli" --help | grep -o -- '--[a-z][a-z-]*' | sort -u | paste -sd'|')
[[ $want == *--thumbnails* ]] || { echo "cannot read the options from $cli --help"; exit 1; }
expect "$want" --

((failures == 0)) && echo "all completions as expected"
exit $((failures > 0))
