#!/usr/bin/env bash
# The real zepsetup on an X server (Xvfb): the welcome question is answered with the keyboard, the
# package installs while the progress dialog is watched, the farewell message is closed, and the
# program exits 0. Screenshots are kept as test output: OUT/zepsetup-welcome.png,
# OUT/zepsetup-progress.png (the dialog mid-install, its bar partly filled) and
# OUT/zepsetup-farewell.png. The installer waits at each progress step
# (TESSARY_INSTALL_STEP_PAUSE_MS), so the short install of this package can be seen.
# Usage: zepsetup_xvfb_test.sh PACKAGE_DIR OUT_DIR
set -euo pipefail
package=$1
out=$2
for tool in xvfb-run xdotool xwdtopnm pnmtopng pamcut ppmhist; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out" "$work/root" "$work/registry" "$work/fb" "$work/run" "$work/during"
chmod 700 "$work/run"
cp -r "$package" "$work/media"
export TESSARY_INSTALL_ROOT="$work/root" TESSARY_REGISTRY_DIR="$work/registry"
export XDG_RUNTIME_DIR="$work/run" TESSARY_INSTALL_STEP_PAUSE_MS=250
unset QT_QPA_PLATFORM
cat >"$work/session.sh" <<'SESSION'
set -u
# The screen itself: Xvfb keeps it as an XWD file (-fbdir). xwd -root is not used, because it
# rebuilds the picture window by window from their colormaps and shows a Qt window that lies
# wholly inside another Qt window as black.
screen="$WORK/fb/Xvfb_screen0"
shot() { xwdtopnm "$screen" 2>/dev/null | pnmtopng >"$OUT/zepsetup-$1.png" 2>/dev/null; }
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
progress=$(wait_for "^Quorvane ZEP Installation$") || { echo "no progress dialog"; kill "$pid"; exit 1; }
w=$(wait_for "^Install - ") || { echo "no welcome question"; kill "$pid"; exit 1; }
sleep 0.5
shot welcome
xdotool getwindowgeometry --shell "$progress" >"$WORK/progress-place"
xdotool windowfocus --sync "$w" key Return
# The screen as it is every 0.1 s until the farewell shows.
n=0
for _ in $(seq 1 200); do
  n=$((n + 1))
  cp "$screen" "$WORK/during/$(printf %03d $n).xwd"
  [ -n "$(xdotool search --name "^Congratulations" 2>/dev/null)" ] && break
  sleep 0.1
done
w=$(wait_for "^Congratulations") || { echo "no farewell message"; kill "$pid"; exit 1; }
sleep 0.5
shot farewell
xdotool windowfocus --sync "$w" key Return
wait "$pid"
SESSION
# Display numbers of their own (searched upward from -n), so that the tests of the browser and
# of the installer do not race for one when ctest starts them together.
rc=0
OUT="$out" MEDIA="$work/media" WORK="$work" \
  timeout -k 5 50 xvfb-run -a -n 120 -s "-screen 0 1024x768x24 -fbdir $work/fb" bash "$work/session.sh" || rc=$?
cat "$work/zepsetup.log" >&2 || true
[ "$rc" -eq 0 ] || { echo "zepsetup under Xvfb ended with $rc"; exit 1; }
test -f "$work/root/opt/Tessary/tessview" || { echo "tessview was not installed"; exit 1; }
test -f "$work/root/home/Desktop/tessview.desktop" || { echo "no desktop link"; exit 1; }

# The progress dialog painted on the screen mid-install: within its place, blue bar pixels and
# the white of the bar still to fill. The last such screen is kept.
eval "$(cat "$work/progress-place")"
found=""
for f in "$work"/during/*.xwd; do
  read -r blue white < <(xwdtopnm "$f" 2>/dev/null |
    pamcut -left "$X" -top "$Y" -width "$WIDTH" -height "$HEIGHT" | ppmhist -noheader |
    awk '$3 > $1 + 60 { b += $5 } $1 == 255 && $2 == 255 && $3 == 255 { w += $5 }
         END { print b + 0, w + 0 }')
  if [ "$blue" -ge 200 ] && [ "$white" -ge 2000 ]; then found=$f; fi
done
[ -n "$found" ] || { echo "no screenshot shows the progress dialog mid-install"; exit 1; }
xwdtopnm "$found" 2>/dev/null | pnmtopng >"$out/zepsetup-progress.png"
echo "installed under Xvfb; $(ls "$work"/during | wc -l) screens taken during the install;" \
     "screenshots in $out"
