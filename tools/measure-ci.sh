#!/usr/bin/env bash
# Times .ci/run as CI runs it: a fresh clone of the committed HEAD, CI=true,
# no display, optionally on a few cores and with an empty compiler cache.
# Prints each CI step's wall time (and each build's and test run's) and the
# total; the whole log is kept in $TMPDIR/vlm-measure-ci-last.log.
#   tools/measure-ci.sh [--cores 0,1] [--cold] [--keep]
#     --cores LIST  run on these CPUs only (taskset) with as many build jobs
#     --cold        start from an empty compiler cache (a temporary CCACHE_DIR)
#     --keep        keep the clone and its build folders afterwards
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

cores=""
cold=0
keep=0
while [ $# -gt 0 ]; do
    case "$1" in
        --cores) cores=$2; shift 2 ;;
        --cold) cold=1; shift ;;
        --keep) keep=1; shift ;;
        *) echo "unknown option: $1" >&2; exit 2 ;;
    esac
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vlm-measure-ci.XXXXXX")
cleanup() { [ "$keep" = 1 ] || rm -rf "$work"; }
trap cleanup EXIT
git clone -q "$root" "$work/clone"

env_args=(CI=true)
[ "$cold" = 1 ] && env_args+=(CCACHE_DIR="$work/ccache")
launcher=()
if [ -n "$cores" ]; then
    launcher=(taskset -c "$cores")
    count=$(awk -F, '{ n = 0; for (i = 1; i <= NF; i++) { if (split($i, r, "-") == 2) n += r[2] - r[1] + 1; else n++ } print n }' <<<"$cores")
    env_args+=(VLM_JOBS="$count")
fi

log="$work/ci.log"
echo "clone: $work/clone (HEAD $(git -C "$root" rev-parse --short HEAD)); log: $log"
start=$SECONDS
status=0
( cd "$work/clone" && env -u DISPLAY "${env_args[@]}" "${launcher[@]}" bash .ci/run </dev/null ) >"$log" 2>&1 || status=$?
total=$((SECONDS - start))
kept_log="${TMPDIR:-/tmp}/vlm-measure-ci-last.log"
cp "$log" "$kept_log"

grep -E '^== ' "$log" || true
grep -E 'tests passed|tests failed' "$log" || true
echo "total: ${total} s ($((total / 60)) min), exit status $status; log kept in $kept_log"
[ "$keep" = 1 ] && echo "kept: $work"
exit "$status"
