#!/usr/bin/env bash
# The wrapper bundle "VELMORA (Wrapped)" in a real host, Debian's ardour,
# headless:
#   1. ardour-vst3-scanner loads the bundle and reports it by its vendor as
#      an instrument with MIDI input and a stereo output;
#   2. ardour7-lua runs ardour-wrapper-session.lua: a new session with the
#      instrument's component registered (sound, program 7 and a parameter
#      saved and reopened), the same session opened without the component
#      (silence, the instrument's state kept) and with it again; and a new
#      session without the component (silence, no hang, no crash);
#   3. the region recorded in the new session, exported by the host on the
#      first program, on program 7, with the parameter set, and after the
#      round without the component: program 7 has a timbre of its own, the
#      parameter (EQ:GAIN -7 dB) makes the mix 7 dB quieter, and the session
#      reopened sounds as the one saved.
# HOME, the data folders and the component folder live in a temporary
# folder; the component's entry names the standalone application given.
#
#   run-ardour-wrapper-checks.sh BUNDLE APPLICATION MEASURE-WAV
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
usage="usage: run-ardour-wrapper-checks.sh BUNDLE APPLICATION MEASURE-WAV"
bundle=$(realpath -e "${1:?$usage}") || exit 1
application=$(realpath -e "${2:?$usage}") || exit 1
measure_wav=$(realpath -e "${3:?$usage}") || exit 1
. "$here/../plugin/ardour-host-setup.sh"
ardour_host_setup ardour-wrapper "$bundle" "VELMORA (Wrapped).vst3"

wrapper_components "$application"

#------------------------------------------------------------------------------
# 1. The scanner
run_scanner VLM_AUDIO_COMPONENT_PATH="$components"
grep -o '<VST3Info [^>]*>' "$scan_log" |
    grep -oE ' (name|vendor|category|n_outputs|n_midi_inputs|n_midi_outputs)="[^"]*"' | sed 's/^ //' >"$work/scanner.txt"
expected_scan=$'name="VELMORA (Wrapped)"\nvendor="ORIVANTE"\ncategory="Instrument|Synth"\nn_outputs="2"\nn_midi_inputs="1"\nn_midi_outputs="0"'
[ "$(cat "$work/scanner.txt")" = "$expected_scan" ] || fail "the scanner reports:"$'\n'"$(cat "$work/scanner.txt")"

#------------------------------------------------------------------------------
# 2. Sessions
exports=$work/exports
mkdir -p "$exports"

# Every attempt at a step starts from the session folder as the step before
# left it (none for a new session).
restore_session() { # SESSION-FOLDER
    rm -rf "$1" && { [ ! -d "$1.before" ] || cp -a "$1.before" "$1"; }
}

run_session() { # NAME MODE COMPONENT-FOLDER SESSION-FOLDER
    rm -rf "$4.before"
    [ -d "$4" ] && cp -a "$4" "$4.before"
    VLM_AUDIO_COMPONENT_PATH=$3 ardour_lua "$1" "restore_session $4" "$here/ardour-wrapper-session.lua" "$4" \
        "$work/$1.txt" "$exports" "$2" "$here/../plugin/ardour-helpers.lua"
    check_report "$1"
}
run_session installed new "$components" "$work/session"
run_session missing missing "$empty_components" "$work/session"
run_session reopened reopen "$components" "$work/session"
run_session new-missing new-missing "$empty_components" "$work/session-missing"

#------------------------------------------------------------------------------
# 3. What the exports sound like, note by note: the program heard as a
#    timbre of its own, the parameter as the mix 7 dB quieter, and both again
#    in the session reopened
exported() { # NAME: the export's file, from the report that names it
    sed -n "s/^export $1 //p" "$work/installed.txt" "$work/reopened.txt" | head -n 1
}
# Each export's level, pitch and brightness for one note, into $NAME_level,
# $NAME_pitch and $NAME_brightness.
measure_note() { # FROM TO NAME...
    local from=$1 to=$2 name file
    shift 2
    for name in "$@"; do
        file=$(exported "$name")
        if [ -s "$file" ]; then
            read -r "${name}_level" "${name}_pitch" "${name}_brightness" < <(measure "$file" "$from" "$to")
        else
            fail "no export $name"
            printf -v "${name}_level" %s -999
            printf -v "${name}_pitch" %s 0
            printf -v "${name}_brightness" %s 0
        fi
    done
}
# Relative difference of two brightness values, in per cent.
brightness_change() { awk -v a="$1" -v b="$2" 'BEGIN { print (b > 0 ? 100 * (a - b) / b : 999) }'; }
difference() { awk -v a="$1" -v b="$2" 'BEGIN { print a - b }'; }
within() { awk -v d="$1" -v m="$2" 'BEGIN { exit !(d < m && d > -m) }'; }

notes=0
while read -r note from to; do
    notes=$((notes + 1))
    measure_note "$from" "$to" default program chosen restored
    for name in default program chosen restored; do
        level=${name}_level pitch=${name}_pitch brightness=${name}_brightness
        echo "note $note $name: ${!level} dBFS at ${!pitch} Hz, brightness ${!brightness}" >>"$work/measured.txt"
    done
    above "$chosen_level" -40 || fail "note $note is silent in the export ($chosen_level dBFS)"
    # Program 7 leaves the notes' tuning alone.
    expected=$(awk -v n="$note" 'BEGIN { print 440 * 2 ^ ((n - 69) / 12) }')
    within_cents "$chosen_pitch" "$expected" 30 || fail "note $note sounds at $chosen_pitch Hz, not $expected Hz"
    # Program 7's timbre is not the first program's. (Here its brightness is
    # 1.8 to 2 times the first program's, 2.7 against 1.4 on note 62 and 3.3
    # against 1.65 on note 69; a timbre heard again, wherever its stretch
    # falls in the first program's beating, varies by less than a tenth.)
    change=$(brightness_change "$program_brightness" "$default_brightness")
    within "$change" 50 && fail "note $note: program 7 sounds like the first program (brightness $change %)"
    # The parameter: the same timbre, 7 dB quieter. (The same region
    # exported twice on the same settings differs by up to about half a dB:
    # the instrument's oscillators run free and its noise is noise.)
    within "$(difference "$(difference "$program_level" "$chosen_level")" 7)" 1.5 ||
        fail "note $note: the parameter changes the level from $program_level to $chosen_level dBFS, not by 7 dB"
    within "$(brightness_change "$chosen_brightness" "$program_brightness")" 20 ||
        fail "note $note: the parameter changes the timbre ($program_brightness, then $chosen_brightness)"
    # Reopened after a round without the component: as chosen.
    within "$(difference "$restored_level" "$chosen_level")" 1.5 &&
        within_cents "$restored_pitch" "$chosen_pitch" 10 &&
        within "$(brightness_change "$restored_brightness" "$chosen_brightness")" 20 ||
        fail "note $note restored: $restored_level dBFS at $restored_pitch Hz, brightness $restored_brightness; chosen: $chosen_level dBFS at $chosen_pitch Hz, brightness $chosen_brightness"
done < <(sed -n 's/^note //p' "$work/installed.txt")
[ $notes -eq 2 ] || fail "$notes notes to measure"

finish "ardour: the wrapper scans, plays, saves and reopens as expected, and its exports sound as chosen"
