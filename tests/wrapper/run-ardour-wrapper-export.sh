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
measure=$(realpath -e "${3:?$usage}") || exit 1
. "$here/../plugin/ardour-host-setup.sh"
ardour_host_setup ardour-wrapper-export "$bundle" "VELMORA (Wrapped).vst3"

components=$work/components
empty_components=$work/no-components
mkdir -p "$components" "$empty_components"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<AudioComponent type="aumu" subtype="Vlm2" manufacturer="Qsn7" name="ORIVANTE: VELMORA" application="%s"/>\n' \
    "$application" >"$components/VELMORA.audiocomponent"

# The scan ardour's sessions read the plug-in from.
run_scanner VLM_AUDIO_COMPONENT_PATH="$components"

# RMS level (dBFS) and pitch (Hz) of the exported file between two times.
measure() { # FILE FROM TO
    "$measure" "$@" 2>/dev/null
}

# Whether a level is below or above a bound, and a pitch within the cents
# given of the one expected.
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
within_cents() { # MEASURED EXPECTED CENTS
    awk -v m="$1" -v e="$2" -v c="$3" 'BEGIN { exit !(m > 0 && (d = 1200 * log(m / e) / log(2)) < c && d > -c) }'
}

# ardour 7.3's headless export aborts now and then on a corrupted heap
# (with its own synthesizer as much as with ours, in its export and port
# code), as does adding a track when it races to register a port twice. A
# run that ardour aborts (SIGABRT) is made again, up to five times; any
# other failure, a hang or a crash that repeats fails the check.
run_export() { # NAME MODE COMPONENT-FOLDER
    local log=$work/$1.log report=$work/$1.txt exports=$work/$1-export status attempt
    for attempt in 1 2 3 4 5; do
        rm -rf "$work/$1-session" "$exports" "$report"
        mkdir -p "$exports"
        VLM_AUDIO_COMPONENT_PATH=$3 timeout 120 ardour7-lua "$here/ardour-wrapper-export.lua" "$work/$1-session" \
            "$report" "$exports" "$2" "$here/../plugin/ardour-helpers.lua" >"$log" 2>&1
        status=$?
        [ $status -eq 134 ] && ! assertions "$log" >/dev/null || break
        cp "$log" "$work/$1-aborted-$attempt.log"
    done
    [ $status -eq 0 ] || fail "$1: ardour7-lua exited with $status"
    touch "$report"
    grep -q '^FAIL' "$report" && fail "$1: $(grep '^FAIL' "$report")"
    grep -qx 'done' "$report" || fail "$1: the session did not finish"
    # ardour lists the export formats whose encoder this build lacks as
    # errors; they are not ours.
    grep -E '^(Error:|\[ERROR\]|\[FATAL\])' "$log" | grep -v "encoder is not available" && fail "$1: the session reports errors"
    assertions "$log" && fail "$1: assertions"
    exported=$(sed -n 's/^export //p' "$report")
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
        read -r level pitch < <(measure "$work/installed.wav" "$from" "$to")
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
