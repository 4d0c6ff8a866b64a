# The set-up every ardour host check shares; sourced, not run.
#
#   ardour_host_setup NAME BUNDLE LINK
#
# checks that ardour is installed (exits 77 otherwise, which the tests
# report as skipped), makes a temporary folder $work (removed on exit, its
# logs and reports copied to $VLM_TEST_OUTPUT_DIR/NAME first when that is
# set) with a user's HOME ($home) in which the bundle is installed as
# ~/.vst3/LINK, a data folder ($data) and the session's runtime folder
# ($runtime; a desktop session always has one, and the settings service
# that the framework asks for the desktop theme keeps its files there), and
# waits until ardour will take a scan of the bundle as fresh.
#
# Then:
#   fail TEXT...          counts a failed check
#   assertions LOG        the framework's assertion failures in a log
#   run_scanner [VAR=VALUE...]
#                         ardour-vst3-scanner on the bundle into $scan_log
#                         with those variables set; its exit status and
#                         assertions are checks
#   ardour_lua NAME RESET SCRIPT ARGS...
#                         ardour7-lua SCRIPT ARGS... into $work/NAME.log,
#                         made again after an abort of ardour's own (see
#                         below), with the command RESET run before every
#                         attempt; its exit status in $status
#   check_report NAME     the checks of a script's report $work/NAME.txt
#                         and log: no "FAIL" line, a last line "done", no
#                         errors and no assertions
#   measure FILE FROM TO  the RMS level (dBFS), pitch (Hz) and brightness
#                         (MeasureWav.cpp says how it is measured) of a
#                         sound file between two times in seconds, by
#                         $measure_wav
#   below A B, above A B, within_cents MEASURED EXPECTED CENTS
#                         comparisons of measured numbers
#   wrapper_components APPLICATION
#                         a component folder $components registering the
#                         instrument with that application, and an empty
#                         one $empty_components, for the wrapper's checks
#   finish MESSAGE        prints every log and report and exits 1 when a
#                         check failed, else prints the message

ardour_lib=/usr/lib/ardour7
scanner=$ardour_lib/ardour-vst3-scanner
failures=0

fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# ardour deactivates the buses of an active plug-in when it closes a
# session, which the framework's VST3 client reports at
# juce_VST3_Wrapper.cpp:3142 (the host's doing, not the plug-in's).
assertions() {
    grep 'JUCE Assertion failure' "$1" | grep -v 'juce_VST3_Wrapper.cpp:3142'
}

ardour_host_setup() {
    local name=$1 bundle=$2 link=$3
    for tool in "$scanner" "$(command -v ardour7-lua)"; do
        [ -x "$tool" ] || { echo "missing: ardour (tools/install-deps.sh installs it)"; exit 77; }
    done

    work=$(mktemp -d "${TMPDIR:-/tmp}/vlm-$name-XXXXXX")
    ardour_output_name=$name
    trap ardour_host_cleanup EXIT

    home=$work/home
    data=$work/data
    runtime=$work/runtime
    mkdir -p "$home/.vst3" "$data" "$runtime"
    chmod 700 "$runtime"
    plugin_link=$home/.vst3/$link
    ln -s "$bundle" "$plugin_link"
    export HOME=$home XDG_DATA_HOME=$data XDG_RUNTIME_DIR=$runtime
    unset XDG_CONFIG_HOME XDG_CACHE_HOME

    # ardour takes its scan of a bundle as stale unless the scan's time
    # (whole seconds) is later than the module's.
    local module
    module=$bundle/Contents/x86_64-linux/$(basename "$bundle" .vst3).so
    while [ "$(date +%s)" -le "$(stat -c %Y "$module")" ]; do sleep 0.2; done
    scan_log=$work/scanner.log
}

ardour_host_cleanup() {
    if [ -n "${VLM_TEST_OUTPUT_DIR:-}" ]; then
        mkdir -p "$VLM_TEST_OUTPUT_DIR/$ardour_output_name"
        cp "$work"/*.log "$work"/*.txt "$VLM_TEST_OUTPUT_DIR/$ardour_output_name/" 2>/dev/null
    fi
    rm -rf "$work"
}

run_scanner() {
    env "$@" LD_LIBRARY_PATH=$ardour_lib timeout 60 "$scanner" -f -v "$plugin_link" >"$scan_log" 2>&1
    local status=$?
    [ $status -eq 0 ] || fail "ardour-vst3-scanner exited with $status"
    assertions "$scan_log" && fail "assertions while scanning"
}

wrapper_components() { # APPLICATION
    components=$work/components
    empty_components=$work/no-components
    mkdir -p "$components" "$empty_components"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<AudioComponent type="aumu" subtype="Vlm2" manufacturer="Qsn7" name="ORIVANTE: VELMORA" application="%s"/>\n' \
        "$1" >"$components/VELMORA.audiocomponent"
}

# ardour 7.3 has faults of its own that end a headless session now and then.
# Its export overruns a channel buffer of 1024 samples (PortExportChannel),
# which corrupts the heap: shown under valgrind with ardour's own synthesizer
# (ACE Reasonable Synth) on the track and no plug-in of ours in the process.
# The host then aborts, or ends with SIGSEGV when the damaged block is used
# elsewhere (seen in ExportGraphBuilder::reset, on a loaded machine). And
# adding a track aborts it now and then when registering the track's port
# fails ("Failed to register port", then an uncaught std::logic_error), also
# with its own synthesizer. A run that ardour ends so (SIGABRT or SIGSEGV)
# with no assertion of ours is made again, up to five times, each crash's log
# kept; any other failure, a hang or a crash that repeats fails the check.
ardour_lua() { # NAME RESET SCRIPT ARGS...
    local name=$1 reset=$2 attempt
    shift 2
    for attempt in 1 2 3 4 5; do
        $reset
        timeout 180 ardour7-lua "$@" >"$work/$name.log" 2>&1
        status=$?
        { [ $status -eq 134 ] || [ $status -eq 139 ]; } && ! assertions "$work/$name.log" >/dev/null || break
        cp "$work/$name.log" "$work/$name-aborted-$attempt.log"
    done
}

check_report() { # NAME
    local log=$work/$1.log report=$work/$1.txt
    [ $status -eq 0 ] || fail "$1: ardour7-lua exited with $status"
    touch "$report"
    grep -q '^FAIL' "$report" && fail "$1: $(grep '^FAIL' "$report")"
    [ "$(tail -n 1 "$report")" = done ] || fail "$1: the session did not finish"
    # ardour lists the export formats whose encoder this build lacks as
    # errors; they are not ours.
    grep -E '^(Error:|\[ERROR\]|\[FATAL\])' "$log" | grep -v "encoder is not available" &&
        fail "$1: the session reports errors"
    assertions "$log" && fail "$1: assertions"
}

measure() { # FILE FROM TO
    "$measure_wav" "$@" 2>/dev/null
}

below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
within_cents() { # MEASURED EXPECTED CENTS
    awk -v m="$1" -v e="$2" -v c="$3" 'BEGIN { exit !(m > 0 && (d = 1200 * log(m / e) / log(2)) < c && d > -c) }'
}

finish() {
    if [ $failures -ne 0 ]; then
        for log in "$work"/*.log "$work"/*.txt; do
            echo "--- $(basename "$log")"
            cat "$log"
        done
        echo "$failures check(s) failed"
        exit 1
    fi
    echo "$1"
}
