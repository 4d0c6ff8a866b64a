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
