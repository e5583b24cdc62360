#!/usr/bin/env bash
# The real tessview on an X server (Xvfb): it opens a label file, F1, Ctrl+Shift+F1 and Ctrl+F1
# open the browser's and the control's help pages (through an xdg-open of the test's own that
# notes what it was asked to open), the label is printed to the PDF printer from the File menu by
# keys (two copies typed into "Print settings and limits", then "Print" in the printer dialog),
# the program is ended from the menu, and the PDF is read back.
# Screenshots of each step and the PDF are kept as test output (OUT/tessview-*).
# Usage: tessview_xvfb_test.sh TESSVIEW PINDRELCORE REGISTER_SERVER LABEL OUT_DIR
set -euo pipefail
tessview=$1
server=$2
register=$3
label=$4
out=$5
for tool in xvfb-run xdotool xwdtopnm pnmtopng ppmhist pdftotext; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out" "$work/registry" "$work/fb" "$work/run" "$work/bin"
chmod 700 "$work/run"
cp "$label" "$work/label.tessary"
export TESSARY_REGISTRY_DIR="$work/registry" XDG_RUNTIME_DIR="$work/run"
export TESSARY_DEFAULT_PRINTER="pdf:$work/printed.pdf"
unset QT_QPA_PLATFORM
cat >"$work/bin/xdg-open" <<OPENER
#!/bin/sh
printf '%s\n' "\$1" >>"$work/opened.txt"
OPENER
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"
# The control must be registered, as the installer does, before the program loads labels.
"$register" "$server"
cat >"$work/session.sh" <<'SESSION'
set -u
# The screen itself: Xvfb keeps it as an XWD file (-fbdir). xwd -root is not used, because it
# rebuilds the picture window by window from their colormaps and shows a Qt window that lies
# wholly inside another Qt window as black.
shot() { xwdtopnm "$WORK/fb/Xvfb_screen0" 2>/dev/null | pnmtopng >"$OUT/tessview-$1.png" 2>/dev/null; }
wait_for() {  # a window whose name matches, within 20 s
  for _ in $(seq 1 100); do
    w=$(xdotool search --name "$1" 2>/dev/null | head -n 1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.2
  done
  return 1
}
wait_gone() {  # no window whose name matches, within 20 s
  for _ in $(seq 1 100); do
    [ -z "$(xdotool search --name "$1" 2>/dev/null)" ] && return 0
    sleep 0.2
  done
  return 1
}
"$TESSVIEW" "$WORK/label.tessary" >"$WORK/tessview.log" 2>&1 &
pid=$!
# The title names the label file.
main=$(wait_for "^label.tessary - Quorvane Tessview$") || { echo "no main window"; kill "$pid"; exit 1; }
# The label is on screen once its navy text and bars are (nothing else there is blue).
blue() {
  xwdtopnm "$WORK/fb/Xvfb_screen0" 2>/dev/null | ppmhist -noheader |
    awk '$3 > $1 + 60 { b += $5 } END { print b + 0 }'
}
for _ in $(seq 1 100); do [ "$(blue)" -ge 500 ] && break; sleep 0.2; done
[ "$(blue)" -ge 500 ] || { shot not-loaded; echo "the label did not show"; kill "$pid"; exit 1; }
sleep 0.3
shot main
xdotool windowfocus --sync "$main" key F1 ctrl+shift+F1 ctrl+F1
for _ in $(seq 1 50); do [ "$(wc -l <"$WORK/opened.txt" 2>/dev/null || echo 0)" -ge 3 ] && break; sleep 0.2; done
# A second instance opens one step away from the first, not on top of it.
"$TESSVIEW" "$WORK/label.tessary" >"$WORK/second.log" 2>&1 &
second=$!
for _ in $(seq 1 100); do
  [ "$(xdotool search --name "^label.tessary - Quorvane Tessview$" 2>/dev/null | wc -l)" -ge 2 ] && break
  sleep 0.2
done
place() { xdotool getwindowgeometry "$1" | sed -n 's/^ *Position: \([0-9]*,[0-9]*\).*/\1/p'; }
places=$(for w in $(xdotool search --name "^label.tessary - Quorvane Tessview$"); do place "$w"; done | sort -u | wc -l)
kill "$second"
wait "$second" 2>/dev/null || true
[ "$places" -ge 2 ] || { shot same-place; echo "two instances opened at the same place"; kill "$pid"; exit 1; }
xdotool windowfocus --sync "$main" key alt+f
sleep 0.5
xdotool key p
dialog=$(wait_for "^Print settings and limits$") || { echo "no print dialog"; kill "$pid"; exit 1; }
sleep 0.5
# It opens centred on the main window, not at the screen's corner.
centre() { eval "$(xdotool getwindowgeometry --shell "$1")"; echo "$((X + WIDTH / 2)) $((Y + HEIGHT / 2))"; }
read -r mx my <<<"$(centre "$main")"
read -r dx dy <<<"$(centre "$dialog")"
off=$(( (mx > dx ? mx - dx : dx - mx) + (my > dy ? my - dy : dy - my) ))
[ "$off" -le 40 ] || { shot off-centre; echo "the print settings are $off pixels off the window's centre"; kill "$pid"; exit 1; }
# Focus starts on "Proceed"; Shift+Tab reaches the number of copies, where Return still
# presses "Proceed".
xdotool windowfocus --sync "$dialog" key shift+Tab ctrl+a 2
sleep 0.5
shot print-settings
xdotool key Return
wait_gone "^Print settings and limits$" || { echo "the print settings stayed open"; kill "$pid"; exit 1; }
# Then the printer dialog, on the PDF printer of the default setting: Return is its "Print".
printer=$(wait_for "^Print$") || { echo "no printer dialog"; kill "$pid"; exit 1; }
sleep 0.5
shot printer
xdotool windowfocus --sync "$printer" key Return
for _ in $(seq 1 100); do [ -s "$WORK/printed.pdf" ] && break; sleep 0.2; done
sleep 0.5
shot printed
xdotool windowfocus --sync "$main" key alt+f
sleep 0.5
xdotool key x
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$pid" 2>/dev/null; then
  shot not-ended
  echo "tessview did not end from File, Exit"
  kill "$pid"
  exit 1
fi
wait "$pid"
SESSION
# Display numbers of their own (searched upward from -n), so that the tests of the browser and
# of the installer do not race for one when ctest starts them together.
rc=0
OUT="$out" WORK="$work" TESSVIEW="$tessview" \
  timeout -k 5 50 xvfb-run -a -n 140 -s "-screen 0 1280x1024x24 -fbdir $work/fb" bash "$work/session.sh" || rc=$?
cat "$work/tessview.log" >&2 || true
[ "$rc" -eq 0 ] || { echo "tessview under Xvfb ended with $rc"; exit 1; }
test -s "$work/printed.pdf" || { echo "no PDF was printed"; exit 1; }
# The help pages: the browser's beside the program, the control's beside its library.
expected=$(printf '%s\n' "$(realpath "$(dirname "$tessview")")/help/tessview.htm" \
  "$(realpath "$(dirname "$tessview")")/help/tessview-programming.htm" \
  "$(realpath "$(dirname "$server")")/help/index.htm" | sort)
opened=$(sort "$work/opened.txt" 2>/dev/null || true)
[ "$opened" = "$expected" ] || { echo "help opened: [$opened], expected [$expected]"; exit 1; }
while read -r page; do
  test -f "$page" || { echo "help page $page does not exist"; exit 1; }
done <<<"$opened"
text=$(pdftotext -layout "$work/printed.pdf" -)
echo "$text"
for word in "Tessary sample label" "0123456789"; do
  copies=$(grep -o "$word" <<<"$text" | wc -l)
  [ "$copies" -eq 2 ] || { echo "expected \"$word\" twice in the PDF, found $copies"; exit 1; }
done
cp "$work/printed.pdf" "$out/tessview-printed.pdf"
echo "printed two labels under Xvfb; screenshots in $out"
