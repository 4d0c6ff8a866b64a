#!/usr/bin/env bash
# Installs what is needed, builds VELMORA and runs every test.
#
#   tools/test.sh                  every test: the whole suite in the
#                                  AddressSanitizer + UBSan build
#                                  (build-sanitize/, which also builds the
#                                  fuzz targets for tools/fuzz.sh), then the
#                                  plug-in bundles
#                                  in a real host (ardour) from a plain debug
#                                  build (build/): the README's run command's
#                                  build (the bundles and the standalone
#                                  application), and the host checks'
#                                  measuring tool and the benchmarks
#   VLM_SANITIZE=ON tools/test.sh  the sanitizer build and its tests only
#   VLM_PLAIN=ON tools/test.sh     the whole suite in the plain debug build
#                                  (quicker to build and run while working)
#   VLM_TSAN=ON tools/test.sh      ThreadSanitizer build in build-tsan/
#
# Extra ctest arguments (for instance a label filter) go in VLM_CTEST_ARGS and
# a list of targets to build in VLM_BUILD_TARGETS; both apply to the single
# configurations. VLM_JOBS sets the parallelism of builds and tests.
#
# Why the default is one sanitizer build and not a plain one as well: the
# sanitizers run the same tests and find more, and building and running the
# whole suite twice doubled the cost of a fresh machine's run. The real host's
# processes cannot load an instrumented bundle, so those checks keep a plain
# build of just what they load.
#
# The sanitizer configurations compile with clang (CC and CXX override it):
# it compiles this code a third faster than GCC, and the libFuzzer targets
# need it, so that they share the sanitizer build's objects instead of a
# build of their own. The plain one compiles with the system's default
# compiler (GCC on Debian) unless CC and CXX name one, as the README's run
# command does, so that a run proves that command.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

"$root/tools/install-deps.sh"

jobs=${VLM_JOBS:-$(nproc)}

# Views and windows need a display; tests run under a virtual one.
display=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    display=(xvfb-run -a -s "-screen 0 1600x1200x24")
fi

# run_configuration KIND CTEST_ARGS [TARGETS...]
#   KIND: plain, sanitize or tsan; no targets means all of them.
run_configuration() {
    local kind=$1 ctest_args=$2
    shift 2
    local build sanitize=OFF tsan=OFF benchmarks=OFF fuzz=OFF compiler=()
    case "$kind" in
        sanitize)
            build="$root/build-sanitize"
            compiler=(CC="${CC:-clang}" CXX="${CXX:-clang++}")
            sanitize=ON
            fuzz=ON
            export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
            export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} ;;
        tsan)
            build="$root/build-tsan"
            compiler=(CC="${CC:-clang}" CXX="${CXX:-clang++}")
            tsan=ON
            export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1} ;;
        *)
            # The benchmarks are never run under a sanitizer: only the plain
            # build, which their own build checks, compiles them.
            build="$root/build"
            benchmarks=ON ;;
    esac

    local build_start=$SECONDS
    env "${compiler[@]}" VLM_BUILD_TARGETS="${*:-all}" "$root/tools/build.sh" "$build" \
        -DVLM_SANITIZE="$sanitize" -DVLM_TSAN="$tsan" -DVLM_BUILD_BENCHMARKS="$benchmarks" -DVLM_FUZZ="$fuzz"
    echo "== build of $(basename "$build"): $((SECONDS - build_start)) s"

    local tests_start=$SECONDS
    # shellcheck disable=SC2086
    "${display[@]}" ctest --test-dir "$build" --output-on-failure --parallel "$jobs" $ctest_args
    # A host check that passed after re-runs for the host's own crashes says
    # so only in ctest's log.
    local test_log=$build/Testing/Temporary/LastTest.log
    [ ! -f "$test_log" ] || awk '/re-run\(s\) for the host.s own crashes:$/ { shown = 1; print; next }
        shown && /^    / { print; next } { shown = 0 }' "$test_log"
    echo "== tests in $(basename "$build"): $((SECONDS - tests_start)) s"
}

# shellcheck disable=SC2206
targets=(${VLM_BUILD_TARGETS:-})
if [ "${VLM_SANITIZE:-OFF}" = ON ]; then
    run_configuration sanitize "${VLM_CTEST_ARGS:-}" "${targets[@]}"
elif [ "${VLM_TSAN:-OFF}" = ON ]; then
    run_configuration tsan "${VLM_CTEST_ARGS:-}" "${targets[@]}"
elif [ "${VLM_PLAIN:-OFF}" = ON ]; then
    run_configuration plain "${VLM_CTEST_ARGS:-}" "${targets[@]}"
else
    run_configuration sanitize ""
    # The README's run command builds build/ as it stands (whatever targets
    # the caller named for the single configurations); the host checks add
    # their measuring tool, and the benchmarks are built there too.
    build_start=$SECONDS
    env -u VLM_BUILD_TARGETS "$root/tools/build.sh"
    echo "== build of the README's run command: $((SECONDS - build_start)) s"
    run_configuration plain "-L vlm_plugin_host" vlm_measure_wav vlm_benchmarks vlm_render_fingerprint
fi
