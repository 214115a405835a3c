#!/usr/bin/env bash
# The backend Zivo runs as its own child, where no systemd user manager
# answers, on a virtual display (Xvfb) with a fresh user and a port of the
# test's own:
#   - killed with the kill signal, it answers /version again within 5 s, and
#     a reminder typed afterwards is stored;
#   - the X server ending under Zivo ends Zivo and its backend;
#   - Zivo killed with the kill signal leaves no backend behind.
#   zivo_backend_child.sh BUNDLED-ZIVO [SCREENSHOT-FOLDER]
set -euo pipefail

zivo="$1"
shots="${2:-}"
here="$(cd "$(dirname "$0")" && pwd)"

source "$here/../../testing/virtual_desktop/virtual_desktop.sh"
failed() {
  echo "$1" >&2
  [ -n "${DISPLAY:-}" ] && import -display "$DISPLAY" -window root "$work/failure.png" 2>/dev/null || true
  echo "--- Zivo" >&2; grep -v 'zivo/window setShape' "$work/zivo.log" | tail -n 60 >&2 || true
  if [ -n "$shots" ]; then mkdir -p "$shots"; cp "$work"/*.png "$shots/" 2>/dev/null || true; fi
  exit 1
}

port="$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
export ZIVO_TEST_BACKEND_BASE="http://127.0.0.1:$port"

source "$here/backend_process.sh"

start_zivo() {
  rm -f "$work/display"  # the display of an X server before
  start_xvfb
  xvfb_pid="${pids[-1]}"
  "$zivo" >>"$work/zivo.log" 2>&1 &
  zivo_pid=$!
  pids+=($zivo_pid)
  wait_for 90 backend_pid >/dev/null || failed "no backend answered on port $port"
  child="$(backend_pid)"
  [ "$(parent_of "$child")" = "$zivo_pid" ] || failed "the backend $child is not Zivo's child"
}

# ---- Killed, the child is started again ------------------------------------
start_zivo
window_of() { xdotool search --onlyvisible --name '^Zivo$' 2>/dev/null | head -n 1; }
visible() { [ -n "$(window_of)" ]; }
wait_for 60 visible || failed "the home window never showed"

killed_at="$(date +%s%N)"
kill -9 "$child"
wait_for 30 answers_other_than "$child" || failed "no backend answered within 30 s of the kill"
took=$(( ($(date +%s%N) - killed_at) / 1000000 ))
again="$(backend_pid)"
echo "the backend $child was killed; $again answers $took ms later"
[ "$took" -le 5000 ] || failed "a backend answered $took ms after the kill, not within 5 s"
[ "$(parent_of "$again")" = "$zivo_pid" ] || failed "the new backend $again is not Zivo's child"

# A reminder typed afterwards reaches the backend and is stored. No checklist
# holds a new user without a microphone; the command field sits at the foot
# of the command panel, at the left of the workspace.
sleep 3  # the home window unfolds
window="$(window_of)"
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + WIDTH * 30 / 100)) $((Y + HEIGHT * 74 / 100)) click 1
sleep 0.3
xdotool type --delay 40 "remind me to stretch in 5 minutes"
xdotool key Return
stored() { grep -q '"title": "[Ss]tretch' "$XDG_DATA_HOME/Zivo/zivo_data.json" 2>/dev/null; }
wait_for 30 stored || failed "the typed reminder was not stored"
import -display "$DISPLAY" -window root "$work/reminder.png"
echo "the reminder typed after the restart is stored"

# ---- The X server ends under Zivo ------------------------------------------
kill "$xvfb_pid"
wait_for 30 eval '! running "$zivo_pid"' || failed "Zivo outlived its X server"
wait_for 10 eval '! running "$again"' || failed "the backend $again outlived Zivo, which lost its X server"
echo "with the X server gone Zivo ended, and its backend $again with it"

# ---- Zivo is killed ---------------------------------------------------------
start_zivo
kill -9 "$zivo_pid"
wait_for 10 eval '! running "$child"' || failed "the backend $child outlived Zivo's kill"
echo "with Zivo killed its backend $child ended"

if [ -n "$shots" ]; then
  mkdir -p "$shots"
  cp "$work"/*.png "$shots/"
fi
