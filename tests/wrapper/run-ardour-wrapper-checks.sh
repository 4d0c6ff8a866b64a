#!/usr/bin/env bash
# The wrapper bundle "VELMORA (Wrapped)" in a real host, Debian's ardour,
# headless:
#   1. ardour-vst3-scanner loads the bundle and reports it by its vendor as
#      an instrument with MIDI input and a stereo output;
#   2. ardour7-lua runs ardour-wrapper-session.lua: a new session with the
#      instrument's component registered (sound, program 7 and a parameter
#      saved and reopened), the same session opened without the component
#      (silence, the instrument's state kept) and with it again; and a new
#      session without the component (silence, no hang, no crash).
# HOME, the data folders and the component folder live in a temporary
# folder; the component's entry names the standalone application given.
#
#   run-ardour-wrapper-checks.sh BUNDLE APPLICATION
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bundle=$(realpath -e "${1:?usage: run-ardour-wrapper-checks.sh BUNDLE APPLICATION}") || exit 1
application=$(realpath -e "${2:?usage: run-ardour-wrapper-checks.sh BUNDLE APPLICATION}") || exit 1
. "$here/../plugin/ardour-host-setup.sh"
ardour_host_setup ardour-wrapper "$bundle" "VELMORA (Wrapped).vst3"

components=$work/components
empty_components=$work/no-components
mkdir -p "$components" "$empty_components"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<AudioComponent type="aumu" subtype="Vlm2" manufacturer="Qsn7" name="ORIVANTE: VELMORA" application="%s"/>\n' \
    "$application" >"$components/VELMORA.audiocomponent"

#------------------------------------------------------------------------------
# 1. The scanner
run_scanner VLM_AUDIO_COMPONENT_PATH="$components"
grep -o '<VST3Info [^>]*>' "$scan_log" |
    grep -oE ' (name|vendor|category|n_outputs|n_midi_inputs|n_midi_outputs)="[^"]*"' | sed 's/^ //' >"$work/scanner.txt"
expected_scan=$'name="VELMORA (Wrapped)"\nvendor="ORIVANTE"\ncategory="Instrument|Synth"\nn_outputs="2"\nn_midi_inputs="1"\nn_midi_outputs="0"'
[ "$(cat "$work/scanner.txt")" = "$expected_scan" ] || fail "the scanner reports:"$'\n'"$(cat "$work/scanner.txt")"

#------------------------------------------------------------------------------
# 2. Sessions
run_session() { # NAME MODE COMPONENT-FOLDER SESSION-FOLDER
    local log=$work/$1.log report=$work/$1.txt
    VLM_AUDIO_COMPONENT_PATH=$3 timeout 300 ardour7-lua "$here/ardour-wrapper-session.lua" "$4" "$report" "$2" \
        "$here/../plugin/ardour-helpers.lua" >"$log" 2>&1
    local status=$?
    [ $status -eq 0 ] || fail "$1: ardour7-lua exited with $status"
    touch "$report"
    grep -q '^FAIL' "$report" && fail "$1: $(grep '^FAIL' "$report")"
    grep -qx 'done' "$report" || fail "$1: the session did not finish"
    grep -E '^(Error:|\[ERROR\]|\[FATAL\])' "$log" && fail "$1: the session reports errors"
    assertions "$log" && fail "$1: assertions"
}
run_session installed new "$components" "$work/session"
run_session missing missing "$empty_components" "$work/session"
run_session reopened reopen "$components" "$work/session"
run_session new-missing new-missing "$empty_components" "$work/session-missing"

finish "ardour: the wrapper scans, plays, saves and reopens as expected"
