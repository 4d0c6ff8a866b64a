#!/usr/bin/env bash
# Measures what the standalone application costs while nobody touches it:
# the full editor, then the play view, each as a percentage of one core.
#   tools/measure-idle-cpu.sh [build-folder]      (default: build-release)
# A missing application is built first (Release unless VLM_BUILD_TYPE says
# otherwise). VLM_IDLE_SECONDS (default 20) is the measured stretch and
# VLM_SETTLE_SECONDS (default 5) the wait after the window appears.
# VLM_SCREENSHOT_DIR, when set, receives a picture of each view (to compare
# the views' pixels between two builds). Without a display it runs itself
# under a virtual one.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${1:-$root/build-release}")
seconds=${VLM_IDLE_SECONDS:-20}
settle=${VLM_SETTLE_SECONDS:-5}
type=${VLM_BUILD_TYPE:-Release}

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$@"
fi

app="$build/processor/VELMORA_artefacts/$type/Standalone/VELMORA"
if [ ! -x "$app" ]; then
    VLM_BUILD_TYPE="$type" VLM_BUILD_TARGETS=VELMORA_Standalone "$root/tools/build.sh" "$build" >&2
fi

work=$(mktemp -d)
pid=
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill -INT "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# A data folder of its own, with every first-run tutorial already seen so
# that none runs while the view is measured.
export HOME="$work/home" XDG_DATA_HOME="$work/data"
mkdir -p "$HOME" "$XDG_DATA_HOME/VELMORA"
cat >"$XDG_DATA_HOME/VELMORA/SystemSettings.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<ZefSettings>
  <IcloudSyncEnabled>0</IcloudSyncEnabled>
  <SeenTutorials>first-run,ftue,first-run_ls,ftue_ls,first-run_pt,ftue_pt</SeenTutorials>
</ZefSettings>
EOF
# The update check fails at once instead of waiting for a name lookup.
export VLM_UPDATE_CHECK_BASE_URL=http://127.0.0.1:9/

ticks=$(getconf CLK_TCK)

cpu_ticks() { # utime + stime of every thread of the process
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# How often the message thread went to sleep and was woken: each timer pass
# and each repaint costs one such wakeup, whatever it then does.
message_thread_wakeups() {
    awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/task/$1/status"
}

# Starts the application and waits for its window; false when it quits
# before showing one.
start_and_wait() {
    "$app" >"$work/$1.log" 2>&1 &
    pid=$!
    local deadline=$((SECONDS + 120))
    # Its name is set as UTF-8 only, which "xwininfo -name" does not match.
    until xwininfo -root -children 2>/dev/null | grep -q '"VELMORA"'; do
        if ! kill -0 "$pid" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
            kill -INT "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
            pid=
            return 1
        fi
        sleep 0.2
    done
}

# Starts the application, measures and quits it (the quit saves the state,
# and with it the chosen view, for the next start).
measure() {
    local name=$1
    local deadline=$((SECONDS + 600))
    until start_and_wait "$name"; do
        # The framework lets one instance run per machine: a second one
        # quits at once. Wait for the other one to end.
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "the application did not show its window; its output:" >&2
            cat "$work/$name.log" >&2
            exit 1
        fi
        echo "(another instance of the application runs; waiting)" >&2
        sleep 5
    done
    sleep "$settle"
    if [ -n "${VLM_SCREENSHOT_DIR:-}" ]; then
        mkdir -p "$VLM_SCREENSHOT_DIR"
        "$root/tools/x11-window-png.py" "$(xwininfo -root -children | awk '/"VELMORA"/ { print $1; exit }')" \
            "$VLM_SCREENSHOT_DIR/$name.png"
    fi
    local t0 c0 w0 t1 c1 w1
    t0=$(date +%s.%N)
    c0=$(cpu_ticks "$pid")
    w0=$(message_thread_wakeups "$pid")
    sleep "$seconds"
    c1=$(cpu_ticks "$pid")
    w1=$(message_thread_wakeups "$pid")
    t1=$(date +%s.%N)
    awk -v n="$name" -v c="$((c1 - c0))" -v w="$((w1 - w0))" -v hz="$ticks" -v a="$t0" -v b="$t1" \
        'BEGIN { printf "%-12s %5.1f %% of one core over %.0f s, message thread woken %.0f times a second\n",
                 n, 100 * c / hz / (b - a), b - a, w / (b - a) }'
    kill -INT "$pid"
    wait "$pid" || true
    pid=
}

# Points the saved state at the play view: the state ends with "VLUI" and
# the view flag (1 full editor, 0 play view).
choose_play_view() {
    python3 - "$XDG_DATA_HOME/VELMORA.settings" <<'EOF'
import sys
import xml.etree.ElementTree as ET

# The framework's own encoding of a memory block: the size, a dot, then six
# bits a character, least significant first.
ALPHABET = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"

def decode(text):
    size, chars = text.split(".", 1)
    number = sum(ALPHABET.index(c) << (6 * i) for i, c in enumerate(chars))
    return bytearray((number & ((1 << (8 * int(size))) - 1)).to_bytes(int(size), "little"))

def encode(data):
    number = int.from_bytes(bytes(data), "little")
    count = (len(data) * 8 + 5) // 6
    return str(len(data)) + "." + "".join(ALPHABET[(number >> (6 * i)) & 63] for i in range(count))

path = sys.argv[1]
tree = ET.parse(path)
for value in tree.getroot().iter("VALUE"):
    if value.get("name") == "filterState":
        state = decode(value.get("val"))
        if state[-5:-1] != b"VLUI":
            sys.exit("the saved state has no view flag")
        state[-1] = 0
        value.set("val", encode(state))
        tree.write(path, encoding="UTF-8", xml_declaration=True)
        break
else:
    sys.exit("no saved state in " + path)
EOF
}

echo "idle CPU, $type build: $app"
measure "full-editor"
choose_play_view
measure "play-view"
