#!/usr/bin/env bash
# Configures and builds VELMORA into a build folder (default build/), with
# the compiler CC and CXX name, else the system's default.
#   tools/build.sh [build-folder] [extra cmake arguments...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-"$root/build"}
shift || true

# ccache hits across clones: hash paths relative to a folder above the clone
# and keep the cache itself outside it.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$root")}
export CCACHE_NOHASHDIR=1
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}
# Precompiled headers (cmake/VlmTargets.cmake) are cached only with these.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE="${VLM_BUILD_TYPE:-Debug}" "$@"
# VLM_BUILD_TARGETS chooses the targets ("all": everything, the tests
# included); by default what a player runs: the standalone application and
# both plug-ins.
targets=()
for t in ${VLM_BUILD_TARGETS:-VELMORA_Standalone VELMORA_VST3 VELMORAWrapped_VST3}; do targets+=(--target "$t"); done
cmake --build "$build" --parallel "${VLM_JOBS:-$(nproc)}" "${targets[@]}"
