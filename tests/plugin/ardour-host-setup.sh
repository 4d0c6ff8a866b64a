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
#                         made again after a crash in ardour's own code
#                         (see below), with the command RESET run before
#                         every attempt; its exit status in $status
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
    command -v gdb >/dev/null || { echo "missing: gdb, which reads a crashed host's stack (tools/install-deps.sh installs it)"; exit 77; }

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

# ardour 7.3 has two faults of its own that end a headless session now and
# then, and a session that ends so is made again:
#  - Its export writes past the end of a channel buffer of 1024 samples
#    (PortExportChannel), which damages the heap: in the cores, the block
#    that PortExportChannel's destructor frees is 1024 floats and the next
#    block's header holds audio samples. The damage surfaces later, where the
#    heap is next used: glibc's heap checks abort (SIGABRT), or a damaged
#    block is read (SIGSEGV, SIGBUS) in PortExportChannel's destructor,
#    ExportGraphBuilder::reset, the loudness analysis or libxml2 saving the
#    session. It is the host's: the same export with Calf Organ (an LV2, no
#    code of ours in the process) crashes as often, and our bundles built
#    with AddressSanitizer and run in ardour with its runtime gave no report.
#  - Adding a track aborts when registering its port fails ("Failed to
#    register port", "Port already exists", then an uncaught
#    std::logic_error), with ardour's own synthesizer too.
# A crash's stack cannot tell who damaged the heap, but it tells where the
# crash surfaced, and that decides: after a SIGABRT, SIGBUS or SIGSEGV the
# crashing thread's stack is read from the core. The session's shell allows
# cores (ulimit -c) and runs in an empty folder of its own, where the kernel
# writes the core when its core_pattern is a plain file name (Debian's
# default "core"; where a pattern hands cores to a program, no crash can be
# read and every crash fails). gdb reads the core only after a crash, so a
# session that ends well costs nothing more. The run is made again only
# when every frame of that stack is in the host's or the system's code;
# a frame in our bundles' modules (the framework is compiled into them) or a
# function of ours or the framework's anywhere (our_function) fails the
# check at once, and so does a crash whose stack cannot be read, a crash
# after an assertion of ours, a hang, any other signal, and a host crash a
# fifth time in a row. Each re-run is printed with its signal and top
# frames, and its log and stack are kept.
our_module='/VELMORA[^/]*[.]vst3/Contents/[^/]+/[^/]+$'
our_function='(^|[^[:alnum:]_])(juce|vlm)::|Zef|YSK3_'
# The system's libraries and the kernel's signal frame, which a re-run's
# report passes over to show where the host's own code crashed.
system_object='^(/usr)?/lib/x86_64-linux-gnu/|^[[]kernel[]]$'
host_command=ardour7-lua
host_program=$ardour_lib/luasession
crash_frames_script=$(dirname "${BASH_SOURCE[0]}")/crash-frames.py
host_reruns=()

ardour_lua() { # NAME RESET SCRIPT ARGS...
    local name=$1 reset=$2 attempt log=$work/$1.log stack signal ours last_words
    shift 2
    for attempt in 1 2 3 4 5; do
        $reset
        host_attempt "$log" "$@"
        case $status in
            134) signal=SIGABRT ;;
            135) signal=SIGBUS ;;
            139) signal=SIGSEGV ;;
            *) return ;;
        esac
        cp "$log" "$work/$name-crash-$attempt.log"
        if assertions "$log" >/dev/null; then
            fail "$name: $host_command ended with $signal after assertions of ours"
            return
        fi
        stack=$work/$name-crash-$attempt.stack.txt
        if ! crash_stack >"$stack"; then
            fail "$name: $host_command ended with $signal and its stack could not be read"
            return
        fi
        ours=$(awk -F '\t' -v module="$our_module" -v fn="$our_function" '$2 ~ module || $3 ~ fn' "$stack")
        if [ -n "$ours" ]; then
            fail "$name: $host_command ended with $signal in our code:"$'\n'"$ours"
            return
        fi
        if [ $attempt -eq 5 ]; then
            fail "$name: $host_command crashed five times in a row, the last time with $signal"
            return
        fi
        host_reruns+=("$name after $signal in $(awk -F '\t' -v sys="$system_object" '$2 !~ sys { print $3; exit }' "$stack")")
        last_words=$(grep -v -e '^timeout: ' -e 'ardour-host-setup.sh: line' "$log" | tail -n 1)
        echo "re-run of $name: the host crashed with $signal (attempt $attempt), every frame the host's or the system's${last_words:+ (its log ends \"$last_words\")}:"
        # The top frames, down to the third outside the system's libraries
        # (glibc's heap checks alone take the first eight of an abort).
        awk -F '\t' -v sys="$system_object" '{ printf "    %s %s%s (%s)\n", $1, $3, $4 == "" ? "" : " at " $4, $2 }
            $2 !~ sys && ++outside == 3 || NR == 16 { exit }' "$stack"
    done
}

# One run of the host in an empty folder of its own, where its core goes.
# Sets $status.
host_attempt() { # LOG ARGS...
    local log=$1
    shift
    rm -rf "$work/core-folder" && mkdir "$work/core-folder"
    # The shell in the parentheses waits for the host, so that the notice
    # of a crash goes into the log.
    (cd "$work/core-folder" && ulimit -c unlimited && timeout 180 "$host_command" "$@"; exit $?) >"$log" 2>&1
    status=$?
}

# The crashing thread's frames from the last attempt's core, one a line as
# crash-frames.py prints them, or a reason and a failure when there are
# none. The core is removed: a host's takes hundreds of megabytes.
crash_stack() {
    local core frames
    core=$(find "$work/core-folder" -maxdepth 1 -type f -name 'core*' | head -n 1)
    if [ -z "$core" ]; then
        echo "no core in the host's folder (core_pattern $(cat /proc/sys/kernel/core_pattern))"
        return 1
    fi
    frames=$(gdb -batch -nx -iex 'set debuginfod enabled off' -iex 'set auto-solib-add off' -ex "source $crash_frames_script" \
        "$host_program" "$core" 2>&1 | grep -E $'^#[0-9]+\t')
    rm -f "$core"
    [ -n "$frames" ] || { echo "gdb found no frame in the core"; return 1; }
    echo "$frames"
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
    if [ ${#host_reruns[@]} -eq 0 ]; then
        echo "$1"
    else
        echo "$1, after ${#host_reruns[@]} re-run(s) for the host's own crashes:"
        printf '    %s\n' "${host_reruns[@]}"
    fi
}
