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
ardour_lib=/usr/lib/ardour7
scanner=$ardour_lib/ardour-vst3-scanner
for tool in "$scanner" "$(command -v ardour7-lua)"; do
    [ -x "$tool" ] || { echo "missing: ardour (tools/install-deps.sh installs it)"; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vlm-ardour-wrapper-XXXXXX")
cleanup() {
    if [ -n "${VLM_TEST_OUTPUT_DIR:-}" ]; then
        mkdir -p "$VLM_TEST_OUTPUT_DIR/ardour-wrapper"
        cp "$work"/*.log "$work"/*.txt "$VLM_TEST_OUTPUT_DIR/ardour-wrapper/" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

home=$work/home
runtime=$work/runtime
components=$work/components
empty_components=$work/no-components
mkdir -p "$home/.vst3" "$work/data" "$runtime" "$components" "$empty_components"
chmod 700 "$runtime"
ln -s "$bundle" "$home/.vst3/VELMORA (Wrapped).vst3"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<AudioComponent type="aumu" subtype="Vlm2" manufacturer="Qsn7" name="ORIVANTE: VELMORA" application="%s"/>\n' \
    "$application" >"$components/VELMORA.audiocomponent"
export HOME=$home XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$runtime
unset XDG_CONFIG_HOME XDG_CACHE_HOME

module=$bundle/Contents/x86_64-linux/$(basename "$bundle" .vst3).so
while [ "$(date +%s)" -le "$(stat -c %Y "$module")" ]; do sleep 0.2; done

# The framework's VST3 client reports ardour deactivating the buses of an
# active plug-in when it closes a session (the host's doing).
assertions() {
    grep 'JUCE Assertion failure' "$1" | grep -v 'juce_VST3_Wrapper.cpp:3142'
}

#------------------------------------------------------------------------------
# 1. The scanner
scan_log=$work/scanner.log
VLM_AUDIO_COMPONENT_PATH=$components LD_LIBRARY_PATH=$ardour_lib timeout 60 \
    "$scanner" -f -v "$home/.vst3/VELMORA (Wrapped).vst3" >"$scan_log" 2>&1
status=$?
[ $status -eq 0 ] || fail "ardour-vst3-scanner exited with $status"
grep -o '<VST3Info [^>]*>' "$scan_log" |
    grep -oE ' (name|vendor|category|n_outputs|n_midi_inputs|n_midi_outputs)="[^"]*"' | sed 's/^ //' >"$work/scanner.txt"
expected_scan=$'name="VELMORA (Wrapped)"\nvendor="ORIVANTE"\ncategory="Instrument|Synth"\nn_outputs="2"\nn_midi_inputs="1"\nn_midi_outputs="0"'
[ "$(cat "$work/scanner.txt")" = "$expected_scan" ] || fail "the scanner reports:"$'\n'"$(cat "$work/scanner.txt")"
assertions "$scan_log" && fail "assertions while scanning"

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

if [ $failures -ne 0 ]; then
    for log in "$work"/*.log "$work"/*.txt; do
        echo "--- $(basename "$log")"
        cat "$log"
    done
    echo "$failures check(s) failed"
    exit 1
fi
echo "ardour: the wrapper scans, plays, saves and reopens as expected"
