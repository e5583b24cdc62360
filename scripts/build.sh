#!/usr/bin/env bash
# Configures and builds one build tree: build.sh DIR [cmake options...]
# TESSARY_BUILD_TARGET names one target to build instead of all.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
target=()
[ -n "${TESSARY_BUILD_TARGET:-}" ] && target=(--target "$TESSARY_BUILD_TARGET")
cmake --build "$dir" -j "$(nproc)" "${target[@]}"
