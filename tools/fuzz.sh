#!/usr/bin/env bash
# Builds the fuzz targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for a share of a bounded time on
# a seed corpus: the SoundFont readers, the tape audio readers and decoder,
# the desktop view's LED pictures (small valid and truncated files), the
# guard of untrusted XML and the property files' store (seeded from the XML
# files the instrument and the framework write, property files the
# framework's own reader stumbled on, and texts the framework's parser nests
# too deep), the keys and values that store holds, saved and loaded again
# (seeded from the values the application keeps), and the instrument's
# outside input (settings, states, program and bank files, the user bank,
# the library's side files, MIDI, the wrapper's state, audio component
# entries and tutorial scripts; seeded from what it writes itself).
#   tools/fuzz.sh [seconds]      (default 60, split between the targets)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
# The sanitizer build of the tests (tools/test.sh) holds the fuzz targets:
# after a test run only what changed since is built here.
build="$root/build-sanitize"
outside=(settings state programfile bankfile userbank sidefiles midi wrapperstate audiocomponent tutorial)
targets=(soundfont tape ledimage untrustedxml settingsvalues "${outside[@]}")
share=$(( seconds / ${#targets[@]} ))
[ "$share" -ge 1 ] || share=1

build_targets="vlm_soundfont_fuzzer vlm_soundfont_fuzz_seeds vlm_tape_fuzzer vlm_tape_fuzz_seeds vlm_ledimage_fuzzer vlm_ledimage_fuzz_seeds vlm_untrustedxml_fuzzer vlm_settingsvalues_fuzzer vlm_parsing_fuzz_seeds vlm_outside_input_fuzz_seeds"
for input in "${outside[@]}"; do build_targets+=" vlm_${input}_fuzzer"; done
CC=${CC:-clang} CXX=${CXX:-clang++} VLM_BUILD_TARGETS="$build_targets" \
    "$root/tools/build.sh" "$build" -DVLM_SANITIZE=ON -DVLM_TSAN=OFF -DVLM_BUILD_BENCHMARKS=OFF -DVLM_FUZZ=ON

corpora=$(mktemp -d)
trap 'rm -rf "$corpora"' EXIT
mkdir "$corpora/soundfont" "$corpora/tape" "$corpora/ledimage"
"$build/tests/soundfont/vlm_soundfont_fuzz_seeds" "$corpora/soundfont"
for f in /usr/share/sounds/sf2/basic.sf2 /usr/share/calf/sf2/Hum.sf2; do
    [ -f "$f" ] && cp "$f" "$corpora/soundfont/"
done
"$build/tests/programfiles/vlm_tape_fuzz_seeds" "$corpora/tape"
"$build/tests/ui/desktop/vlm_ledimage_fuzz_seeds" "$corpora/ledimage"
"$build/tests/processor/vlm_outside_input_fuzz_seeds" "$corpora"
"$build/tests/parsing/vlm_parsing_fuzz_seeds" "$corpora"
mkdir -p "$corpora/tutorial"
cp "$root"/resources/tutorials/*.json "$corpora/tutorial/"

# Every allocation filled with a byte that is neither zero nor markup, over
# far more than the longest input: a read past a buffer's end into its spare
# capacity then runs on into the red zone instead of stopping at a zero that
# happened to be there. (Options given in ASAN_OPTIONS come after, and win.)
max_len=65536
export ASAN_OPTIONS="malloc_fill_byte=65:max_malloc_fill_size=$((max_len * 16)):${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
run() {
    # An input that takes 30 s is a hang to report, not a unit to wait for
    # (the default waits 20 minutes).
    "$1" -max_total_time="$share" -timeout=30 -rss_limit_mb=2048 -max_len="$max_len" -print_final_stats=1 "$2"
}
run "$build/tests/soundfont/vlm_soundfont_fuzzer" "$corpora/soundfont"
run "$build/tests/programfiles/vlm_tape_fuzzer" "$corpora/tape"
run "$build/tests/ui/desktop/vlm_ledimage_fuzzer" "$corpora/ledimage"
run "$build/tests/parsing/vlm_untrustedxml_fuzzer" "$corpora/untrustedxml"
run "$build/tests/parsing/vlm_settingsvalues_fuzzer" "$corpora/settingsvalues"
for input in "${outside[@]}"; do
    mkdir -p "$corpora/$input"
    run "$build/tests/processor/vlm_${input}_fuzzer" "$corpora/$input"
done
