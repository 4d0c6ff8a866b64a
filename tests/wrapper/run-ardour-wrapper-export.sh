#!/usr/bin/env bash
# The wrapper bundle "VELMORA (Wrapped)" in a real host, Debian's ardour,
# headless: ardour7-lua runs ardour-wrapper-export.lua, which records a
# region of notes with breath on a MIDI track holding the wrapper and
# exports the mix.
#   1. With the instrument's component registered, the exported file is
#      silent through the lead-in and sounds at each note's pitch.
#   2. With an empty component folder the same run exports silence, and the
#      host neither hangs nor crashes.
# HOME, the data folders and the component folder live in a temporary
# folder; the component's entry names the standalone application given.
#
#   run-ardour-wrapper-export.sh BUNDLE APPLICATION MEASURE-WAV
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
usage="usage: run-ardour-wrapper-export.sh BUNDLE APPLICATION MEASURE-WAV"
bundle=$(realpath -e "${1:?$usage}") || exit 1
application=$(realpath -e "${2:?$usage}") || exit 1
measure_wav=$(realpath -e "${3:?$usage}") || exit 1
. "$here/../plugin/ardour-host-setup.sh"
ardour_host_setup ardour-wrapper-export "$bundle" "VELMORA (Wrapped).vst3"

wrapper_components "$application"

# The scan ardour's sessions read the plug-in from.
run_scanner VLM_AUDIO_COMPONENT_PATH="$components"

# Each attempt starts with no session, report or export.
fresh_export() { # NAME
    rm -rf "$work/$1-session" "$work/$1-export" "$work/$1.txt" && mkdir -p "$work/$1-export"
}

run_export() { # NAME MODE COMPONENT-FOLDER
    local exports=$work/$1-export
    VLM_AUDIO_COMPONENT_PATH=$3 ardour_lua "$1" "fresh_export $1" "$here/ardour-wrapper-export.lua" "$work/$1-session" \
        "$work/$1.txt" "$exports" "$2" "$here/../plugin/ardour-helpers.lua"
    check_report "$1"
    exported=$(sed -n 's/^export //p' "$work/$1.txt")
    [ -s "$exported" ] || { fail "$1: nothing exported"; return; }
    cp "$exported" "$work/$1.wav"
}

#------------------------------------------------------------------------------
# 1. Installed: silence, then each note at its pitch
run_export installed installed "$components"
if [ -s "$work/installed.wav" ]; then
    read -r from to < <(sed -n 's/^quiet //p' "$work/installed.txt")
    read -r level _ < <(measure "$work/installed.wav" "$from" "$to")
    below "${level:-0}" -70 || fail "installed: the lead-in is not silent (${level:-?} dBFS)"
    notes=0
    while read -r note expected from to; do
        notes=$((notes + 1))
        read -r level pitch _ < <(measure "$work/installed.wav" "$from" "$to")
        echo "note $note: ${level:-?} dBFS at ${pitch:-?} Hz (expected $expected Hz)" >>"$work/measured.txt"
        above "${level:--999}" -40 || fail "installed: note $note is silent (${level:-?} dBFS)"
        within_cents "${pitch:-0}" "$expected" 30 || fail "installed: note $note sounds at ${pitch:-?} Hz, not $expected Hz"
    done < <(sed -n 's/^note //p' "$work/installed.txt")
    [ $notes -eq 2 ] || fail "installed: $notes notes to measure"
fi

#------------------------------------------------------------------------------
# 2. Missing: silence throughout (the export format's dither aside)
run_export missing missing "$empty_components"
if [ -s "$work/missing.wav" ]; then
    read -r level _ < <(measure "$work/missing.wav" 0 3600)
    echo "missing: ${level:-?} dBFS" >>"$work/measured.txt"
    below "${level:-0}" -80 || fail "missing: the export is not silent (${level:-?} dBFS)"
fi

finish "ardour: the wrapper plays a region into an export at the notes' pitch, and silence without the instrument"
