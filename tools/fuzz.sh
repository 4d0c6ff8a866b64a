#!/usr/bin/env bash
# Builds the fuzz targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for a share of a bounded time on
# a seed corpus of small valid and truncated files: the SoundFont readers,
# the tape audio readers and decoder, then the desktop view's LED pictures.
#   tools/fuzz.sh [seconds]      (default 60, split between the targets)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
build="$root/build-fuzz"
targets=(soundfont tape ledimage)
share=$(( seconds / ${#targets[@]} ))
[ "$share" -ge 1 ] || share=1

CC=clang CXX=clang++ \
VLM_BUILD_TARGETS="vlm_soundfont_fuzzer vlm_soundfont_fuzz_seeds vlm_tape_fuzzer vlm_tape_fuzz_seeds vlm_ledimage_fuzzer vlm_ledimage_fuzz_seeds" \
    "$root/tools/build.sh" "$build" -DVLM_FUZZ=ON -DVLM_SANITIZE=ON -DVLM_BUILD_BENCHMARKS=OFF

corpora=$(mktemp -d)
trap 'rm -rf "$corpora"' EXIT
mkdir "$corpora/soundfont" "$corpora/tape" "$corpora/ledimage"
"$build/tests/soundfont/vlm_soundfont_fuzz_seeds" "$corpora/soundfont"
for f in /usr/share/sounds/sf2/basic.sf2 /usr/share/calf/sf2/Hum.sf2; do
    [ -f "$f" ] && cp "$f" "$corpora/soundfont/"
done
"$build/tests/programfiles/vlm_tape_fuzz_seeds" "$corpora/tape"
"$build/tests/ui/desktop/vlm_ledimage_fuzz_seeds" "$corpora/ledimage"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
"$build/tests/soundfont/vlm_soundfont_fuzzer" \
    -max_total_time="$share" -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 "$corpora/soundfont"
"$build/tests/programfiles/vlm_tape_fuzzer" \
    -max_total_time="$share" -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 "$corpora/tape"
"$build/tests/ui/desktop/vlm_ledimage_fuzzer" \
    -max_total_time="$share" -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 "$corpora/ledimage"
