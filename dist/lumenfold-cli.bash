# bash completion for lumenfold-cli: its options, the words --filter,
# --colour and --size take, files for --output and --wallpaper, and folders
# for FOLDER.

_lumenfold_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    # bash splits "--colour=re" at "=": complete the value after it.
    if [[ $cur == "=" && $prev == --* ]]; then
        cur=
    elif [[ $prev == "=" ]] && ((COMP_CWORD > 1)); then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi

    COMPREPLY=()
    case $prev in
        -f | --filter)
            mapfile -t COMPREPLY < <(compgen -W 'jpeg-gif jpeg gif all' -- "$cur")
            return
            ;;
        -c | --colour)
            mapfile -t COMPREPLY < <(compgen -W 'white cyan magenta yellow red green blue grey' -- "$cur")
            return
            ;;
        -s | --size)
            mapfile -t COMPREPLY < <(compgen -W 'full 2 3 4' -- "$cur")
            return
            ;;
        --order)
            mapfile -t COMPREPLY < <(compgen -W 'name date' -- "$cur")
            return
            ;;
        --lang | --wait | --decode-cpu | --decode-time)
            return
            ;;
        -o | --output | -w | --wallpaper)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return
            ;;
        -t | --title | -u | --upper-comment | -l | --lower-comment)
            return  # Free text.
            ;;
    esac

    # After "--" every word is FOLDER.
    local i
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} == "--" ]]; then
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            return
        fi
    done

    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W '--help --version --output --html --filter
            --title --upper-comment --lower-comment --wallpaper --colour --size
            --always-rule --spacious --hide-names --stamp-date --yes --list --null
            --quiet --thumbnails --photos --recursive --lang --order --wait --decode-cpu
            --decode-time' -- "$cur")
        return
    fi
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -d -- "$cur")
}

complete -F _lumenfold_cli lumenfold-cli
