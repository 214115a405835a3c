#!/usr/bin/env bash
# The home window's own buttons stay its own where the buddy stands over
# them: on a 1280x720 screen at a scale of 2, under Xvfb with openbox and
# xcompmgr, the buddy on the strip (always above the home window) stands over
# the home window's round close button. A click on the button closes the
# window and does not reach the strip; once the window is hidden, a click on
# the same place reaches the buddy. With a compositing manager the strip
# takes clicks over all of the buddy's rectangle, not only where he paints,
# so the button's centre is under his click area.
#   zivo_close_under_buddy.sh ZIVO
set -euo pipefail

zivo="$1"
here="$(cd "$(dirname "$0")" && pwd)"
scale=2

source "$here/../../testing/virtual_desktop/virtual_desktop.sh"
source "$here/desktop_session.sh"
failed() {
  echo "close under the buddy: $1" >&2
  echo "--- Zivo" >&2; grep -v 'zivo.engine.channel' "$work/zivo.log" | tail -n 60 >&2 || true
  exit 1
}

start_xvfb 1280x720
start_openbox
start_compositor
start_accessibility_bus

# The buddy stays where he stands: none of his own trips along the strip
# comes during the test.
write_no_reminders '"mischiefEverySeconds": 3600'

export ZIVO_CHANNEL_TRACE=1 QT_SCALE_FACTOR="$scale"
"$zivo" >"$work/zivo.log" 2>&1 &
zivo_pid=$!
pids+=($zivo_pid)

logged() { grep -qF -- "$1" "$work/zivo.log"; }
lines() { grep -c "$1" "$work/zivo.log" || true; }
window_of() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
visible() { [ -n "$(window_of "$1")" ]; }
gone() { ! visible "$1"; }
standing() {
  grep -o 'he stands still: body ([0-9]*,[0-9]*) [0-9]*x[0-9]*' "$work/zivo.log" | tail -n 1 | grep -q .
}

wait_for 120 logged "Zivo: the window has unfolded" || failed "the home window never unfolded"
wait_for 60 standing || failed "the buddy never came to stand on the strip"
wait_for 30 visible 'Zivo Buddy' || failed "the strip never showed"
sleep 1

# The close button's centre as the screen reader has it, in Qt's points
# (the screen's pixels over the scale), and the buddy's body in the strip's.
close_at="$(/usr/bin/python3 "$here/home_window_names.py" --where Close)" || failed "no close button is shown"
read -r cx cy <<<"$close_at"
read -r bx by bw bh < <(grep -o 'he stands still: body ([0-9]*,[0-9]*) [0-9]*x[0-9]*' "$work/zivo.log" | tail -n 1 |
  sed -E 's/.*\(([0-9]+),([0-9]+)\) ([0-9]+)x([0-9]+)/\1 \2 \3 \4/')
eval "$(xdotool getwindowgeometry --shell "$(window_of 'Zivo Buddy')")"
sx=$((X / scale))
sy=$((Y / scale))
# The strip takes clicks 6 points around his body: the button's centre is
# there, or this screen shows nothing of the fault.
[ "$cx" -ge $((sx + bx - 6)) ] && [ "$cx" -lt $((sx + bx + bw + 6)) ] &&
  [ "$cy" -ge $((sy + by - 6)) ] && [ "$cy" -lt $((sy + by + bh + 6)) ] ||
  failed "the buddy (body ($bx,$by) ${bw}x$bh on the strip at ($sx,$sy)) does not stand over the close button at ($cx,$cy)"

downs="$(lines 'strip mouse-down at')"
xdotool mousemove $((cx * scale)) $((cy * scale)) click 1
wait_for 30 gone Zivo || failed "a click on the close button under the buddy did not close the home window"
[ "$(lines 'strip mouse-down at')" = "$downs" ] || failed "a click on the close button reached the strip"
echo "close under the buddy: a click on the close button closed the home window"

xdotool mousemove 4 4
sleep 1
xdotool mousemove $((cx * scale)) $((cy * scale)) click 1
took() { [ "$(lines 'strip mouse-down at .* onHitRect=true')" -gt "$downs" ]; }
wait_for 10 took || failed "with the home window hidden a click on the buddy where the button was did not reach the strip"
kill -0 "$zivo_pid" 2>/dev/null || failed "Zivo stopped"
echo "close under the buddy: with the window hidden the same place is the buddy's"
