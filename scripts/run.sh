#!/usr/bin/env bash
# Builds everything and runs the main job: the label browser on the sample label when a display
# is available, else the sample program that prints the sample labels to a PDF file.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
"$top/scripts/build.sh" "$top/build"
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  # The browser hosts the registered control: register it, and the database server its data
  # sources create, into a registry of the run's own unless one is given.
  export TESSARY_REGISTRY_DIR="${TESSARY_REGISTRY_DIR:-$top/build/run-registry}"
  mkdir -p "$TESSARY_REGISTRY_DIR"
  "$top/build/examples/tessary_register_server" "$top/build/label_control/libPindrelcore.so"
  "$top/build/examples/tessary_register_server" "$top/build/platform/data/libtessary_ado.so"
  exec "$top/build/browser/tessview" "$top/examples/sample-label.tessary"
fi
echo "No display (\$DISPLAY and \$WAYLAND_DISPLAY are unset): not starting tessview;" \
     "printing the sample labels to PDF instead."
exec "$top/build/examples/tessary_sample" "${1:-$top/build/sample-labels.pdf}"
