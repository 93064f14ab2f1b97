# bash completion for netsift                                -*- shell-script -*-
#
# Interface names come from `netsift -D`, link-layer types from `netsift -L`
# and time stamp types from `netsift -J` of the interface given with -i, run
# with the command being completed. Those listings may need capture rights:
# when one fails, nothing is offered and nothing is printed.

_netsift_interfaces() {
    "$1" -D 2>/dev/null | sed -n 's/^[0-9][0-9]*\.\([^ ]*\).*/\1/p'
}

# The -i argument among the words before the cursor, if any.
_netsift_chosen_interface() {
    local i w
    for ((i = 1; i < COMP_CWORD; i++)); do
        w="${COMP_WORDS[i]}"
        case "$w" in
            -i | --interface)
                # bash splits "--interface=eth0" into three words at the "=".
                if [[ "${COMP_WORDS[i + 1]}" == "=" ]]; then
                    echo "${COMP_WORDS[i + 2]}"
                else
                    echo "${COMP_WORDS[i + 1]}"
                fi
                return ;;
            --interface=*) echo "${w#--interface=}" ; return ;;
            -i?*) echo "${w#-i}" ; return ;;
        esac
    done
}

# Lines "  NAME (description)" of a listing on standard error.
_netsift_listing() {
    local prog="$1" option="$2" interface
    interface="$(_netsift_chosen_interface)"
    if [[ -n "$interface" ]]; then
        "$prog" "$option" -i "$interface" 2>&1 >/dev/null
    else
        "$prog" "$option" 2>&1 >/dev/null
    fi | sed -n 's/^  \([^ ]\{1,\}\) (.*/\1/p'
}

_netsift_files() {
    if declare -F _filedir >/dev/null; then
        _filedir
    else
        compopt -o filenames 2>/dev/null
        local IFS=$'\n'
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}

_netsift() {
    local cur="${COMP_WORDS[COMP_CWORD]}" prev=""
    ((COMP_CWORD > 0)) && prev="${COMP_WORDS[COMP_CWORD - 1]}"
    COMPREPLY=()

    # --option=value: complete the value.
    if [[ "$cur" == --*=* ]]; then
        prev="${cur%%=*}"
        cur="${cur#*=}"
    elif [[ "$cur" == "=" && "$prev" == --* ]]; then
        cur=""
    elif [[ "$prev" == "=" && $COMP_CWORD -ge 2 ]]; then
        prev="${COMP_WORDS[COMP_CWORD - 2]}"
    fi

    local IFS=$'\n'
    case "$prev" in
        -i | --interface)
            COMPREPLY=($(compgen -W "$(_netsift_interfaces "$1")" -- "$cur"))
            return ;;
        -y | --linktype)
            COMPREPLY=($(compgen -W "$(_netsift_listing "$1" -L)" -- "$cur"))
            return ;;
        -j | --time-stamp-type)
            COMPREPLY=($(compgen -W "$(_netsift_listing "$1" -J)" -- "$cur"))
            return ;;
        -T)
            IFS=$' \t\n'
            COMPREPLY=($(compgen -W "vat wb rpc rtp rtcp snmp cnfp tftp aodv carp radius
                zmtp1 vxlan pgm pgm_zmtp1 lmp resp" -- "$cur"))
            return ;;
        --threads)
            IFS=$' \t\n'
            COMPREPLY=($(compgen -W "auto $(seq 1 "$(nproc 2>/dev/null || echo 1)")" -- "$cur"))
            return ;;
        --time-stamp-precision)
            IFS=$' \t\n'
            COMPREPLY=($(compgen -W "micro nano" -- "$cur"))
            return ;;
        -Q | --direction)
            IFS=$' \t\n'
            COMPREPLY=($(compgen -W "in out inout" -- "$cur"))
            return ;;
        -r | -w | -F | -V)
            _netsift_files
            return ;;
        -z)
            COMPREPLY=($(compgen -c -- "$cur"))
            return ;;
        -Z | --relinquish-privileges)
            COMPREPLY=($(compgen -u -- "$cur"))
            return ;;
        -B | --buffer-size | -c | -C | -E | -G | -m | -M | -s | --snapshot-length | -W)
            return ;;
    esac

    if [[ "$cur" == -* ]]; then
        IFS=$' \t\n'
        COMPREPLY=($(compgen -W "-a -A -b -B -c -C -d -D -e -E -f -F -G -h -H -i -I -j -J
            -K -l -L -m -M -n -N -O -p -q -Q -r -s -S -t -T -u -U -v -V -w -W -x -X -y
            -z -Z -# --buffer-size --list-interfaces --help --interface --monitor-mode
            --time-stamp-type --list-time-stamp-types --time-stamp-precision
            --dont-verify-checksums --list-data-link-types --no-optimize
            --no-promiscuous-mode --direction --snapshot-length
            --absolute-tcp-sequence-numbers --packet-buffered --linktype --immediate-mode
            --relinquish-privileges --number --version --threads --progress
            --no-progress" -- "$cur"))
    fi
} &&
    complete -F _netsift netsift
