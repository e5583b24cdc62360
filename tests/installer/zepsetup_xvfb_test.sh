#!/usr/bin/env bash
# The real zepsetup on an X server (Xvfb): the welcome question is answered with the keyboard, the
# package installs, the farewell message is closed, and the program exits 0. Screenshots of the
# two questions are kept as test output (OUT/zepsetup-*.png); the progress dialog of this small
# package is up for less time than a screenshot takes (its picture comes from the flow tests).
# Usage: zepsetup_xvfb_test.sh PACKAGE_DIR OUT_DIR
set -euo pipefail
package=$1
out=$2
for tool in xvfb-run xdotool xwd xwdtopnm pnmtopng; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out" "$work/root" "$work/registry"
cp -r "$package" "$work/media"
export TESSARY_INSTALL_ROOT="$work/root" TESSARY_REGISTRY_DIR="$work/registry"
unset QT_QPA_PLATFORM
cat >"$work/session.sh" <<'SESSION'
set -u
shot() { xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$OUT/zepsetup-$1.png" 2>/dev/null; }
wait_for() {  # a window whose name matches, within 20 s
  for _ in $(seq 1 100); do
    w=$(xdotool search --name "$1" 2>/dev/null | head -n 1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.2
  done
  return 1
}
"$MEDIA/zepsetup" "$MEDIA/Setup.cfg" >"$WORK/zepsetup.log" 2>&1 &
pid=$!
w=$(wait_for "^Install - ") || { echo "no welcome question"; kill "$pid"; exit 1; }
sleep 0.5
shot welcome
xdotool windowfocus --sync "$w" key Return
w=$(wait_for "^Congratulations") || { echo "no farewell message"; kill "$pid"; exit 1; }
sleep 0.5
shot farewell
xdotool windowfocus --sync "$w" key Return
wait "$pid"
SESSION
rc=0
OUT="$out" MEDIA="$work/media" WORK="$work" \
  timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/session.sh" || rc=$?
cat "$work/zepsetup.log" >&2 || true
[ "$rc" -eq 0 ] || { echo "zepsetup under Xvfb ended with $rc"; exit 1; }
test -f "$work/root/opt/Tessary/tessview" || { echo "tessview was not installed"; exit 1; }
test -f "$work/root/home/Desktop/tessview.desktop" || { echo "no desktop link"; exit 1; }
echo "installed under Xvfb; screenshots in $out"
