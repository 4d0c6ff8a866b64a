#!/usr/bin/env bash
# Builds the SoundFont readers' fuzz target with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs it for a bounded time on a seed corpus
# of small valid and truncated files.
#   tools/fuzz.sh [seconds]      (default 60)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
build="$root/build-fuzz"

CC=clang CXX=clang++ VLM_BUILD_TARGETS="vlm_soundfont_fuzzer vlm_soundfont_fuzz_seeds" "$root/tools/build.sh" "$build" \
    -DVLM_FUZZ=ON -DVLM_SANITIZE=ON -DVLM_BUILD_BENCHMARKS=OFF

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
"$build/tests/soundfont/vlm_soundfont_fuzz_seeds" "$corpus"
for f in /usr/share/sounds/sf2/basic.sf2 /usr/share/calf/sf2/Hum.sf2; do
    [ -f "$f" ] && cp "$f" "$corpus/"
done

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
"$build/tests/soundfont/vlm_soundfont_fuzzer" \
    -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 "$corpus"
