#!/usr/bin/env bash
# Builds everything and runs the main job.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
"$top/scripts/build.sh" "$top/build"
exec "$top/build/examples/tessary_sample" "${1:-$top/build/sample-labels.pdf}"
