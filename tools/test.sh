#!/usr/bin/env bash
# Installs what is needed, builds VELMORA and runs every test.
#   tools/test.sh                    debug build in build/
#   VLM_SANITIZE=ON tools/test.sh    AddressSanitizer + UBSan build in build-sanitize/
#   VLM_TSAN=ON tools/test.sh        ThreadSanitizer build in build-tsan/
# Extra ctest arguments (for instance a label filter) go in VLM_CTEST_ARGS.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

"$root/tools/install-deps.sh"

sanitize=${VLM_SANITIZE:-OFF}
tsan=${VLM_TSAN:-OFF}
if [ "$sanitize" = ON ]; then
    build="$root/build-sanitize"
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
elif [ "$tsan" = ON ]; then
    build="$root/build-tsan"
    export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
else
    build="$root/build"
fi

# The benchmarks are never run under a sanitizer: only the debug build, which
# the benchmarks' own build checks, compiles them.
benchmarks=ON
if [ "$sanitize" = ON ] || [ "$tsan" = ON ]; then
    benchmarks=OFF
fi
build_start=$SECONDS
"$root/tools/build.sh" "$build" -DVLM_SANITIZE="$sanitize" -DVLM_TSAN="$tsan" -DVLM_BUILD_BENCHMARKS="$benchmarks"

echo "== build of $(basename "$build"): $((SECONDS - build_start)) s"

# Views and windows need a display; tests run under a virtual one.
run=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    run=(xvfb-run -a -s "-screen 0 1600x1200x24")
fi
tests_start=$SECONDS
# shellcheck disable=SC2086
"${run[@]}" ctest --test-dir "$build" --output-on-failure --parallel "${VLM_JOBS:-$(nproc)}" ${VLM_CTEST_ARGS:-}
echo "== tests in $(basename "$build"): $((SECONDS - tests_start)) s"
