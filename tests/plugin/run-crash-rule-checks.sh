#!/usr/bin/env bash
# The rule by which the ardour checks make a crashed session again
# (ardour_lua in ardour-host-setup.sh), run on a stand-in host of this
# test's own (crash-fixture/): a crash with a frame in a module named like
# our bundles', or in a function named like the framework's, fails at its
# first attempt, with any of the three signals and on whichever thread; a
# crash in the host's own code is made again and printed with its signal
# and top frames, and one that repeats five times fails. Nothing of the
# product is built or changed for it. Needs gdb (exits 77 without it,
# reported as skipped).
#
#   run-crash-rule-checks.sh C++-COMPILER
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cxx=${1:?usage: run-crash-rule-checks.sh C++-COMPILER}
command -v gdb >/dev/null || { echo "missing: gdb (tools/install-deps.sh installs it)"; exit 77; }
. "$here/ardour-host-setup.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/vlm-crash-rule-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The stand-in module sits where a host finds our instrument's. -O0 keeps
# every function its own frame (no inlining, no tail calls).
module_folder="$work/VELMORA.vst3/Contents/x86_64-linux"
mkdir -p "$module_folder"
"$cxx" -O0 -g -fPIC -shared "$here/crash-fixture/module.cpp" -o "$module_folder/VELMORA.so" &&
    "$cxx" -O0 -g -pthread "$here/crash-fixture/host.cpp" "$module_folder/VELMORA.so" -o "$work/host" ||
    { echo "the stand-in host did not build"; exit 1; }
host_command=$work/host
host_program=$work/host

count_attempt() { attempts=$((attempts + 1)); }

checked=0
broken=0
# WHERE SIGNAL ONCE: what the stand-in host does; ATTEMPTS FAILS: how many
# runs the rule makes and whether the check fails; the last column a text
# the rule's output must hold ("-": none).
while read -r where signal once expected_attempts expected_fails expected_text; do
    case_name="$where-$signal-$once"
    once_file=$work/$case_name.once
    arguments=("$where" "$signal")
    [ "$once" = once ] && arguments+=("$once_file")
    attempts=0
    failures=0
    host_reruns=()
    ardour_lua "$case_name" count_attempt "${arguments[@]}" >"$work/$case_name.out" 2>&1
    fails=no
    [ $failures -ne 0 ] && fails=yes
    checked=$((checked + 1))
    if [ $attempts -ne "$expected_attempts" ] || [ $fails != "$expected_fails" ] ||
        { [ "$expected_text" != - ] && ! grep -qF -- "$expected_text" "$work/$case_name.out"; }; then
        broken=$((broken + 1))
        echo "FAILED: $case_name: $attempts attempt(s), failed: $fails (expected $expected_attempts, $expected_fails, and \"$expected_text\" in the output):"
        cat "$work/$case_name.out"
        cat "$work/$case_name-crash-1.stack.txt" 2>/dev/null
    else
        echo "--- $case_name: $attempts attempt(s), failed: $fails"
        cat "$work/$case_name.out"
    fi
done <<'CASES'
module SEGV always 1 yes ended with SIGSEGV in our code
module ABRT always 1 yes ended with SIGABRT in our code
module BUS always 1 yes ended with SIGBUS in our code
module-thread SEGV always 1 yes ended with SIGSEGV in our code
framework SEGV always 1 yes juce::crashInFramework
framework BUS always 1 yes juce::crashInFramework
host SEGV once 2 no re-run of host-SEGV-once: the host crashed with SIGSEGV (attempt 1)
host ABRT once 2 no crashInHost
host BUS once 2 no re-run of host-BUS-once: the host crashed with SIGBUS (attempt 1)
host SEGV always 5 yes crashed five times in a row, the last time with SIGSEGV
host none always 1 no -
CASES

[ $broken -eq 0 ] || { echo "$broken of $checked case(s) failed"; exit 1; }
echo "the crash rule: $checked cases as expected"
