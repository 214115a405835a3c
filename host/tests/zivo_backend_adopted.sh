#!/usr/bin/env bash
# A backend Zivo finds already answering on its port (the bundle's own, of the
# shipped version, started by the test before Zivo), under Xvfb on a private
# session bus with a fresh user and a port of the test's own:
#   - Zivo uses it; killed with the kill signal, a backend answers again
#     (Zivo's child), the header's cloud says "Connected" once it does, and a
#     note typed afterwards is stored;
#   - a second Zivo of the same user and data folder, started with a runtime
#     folder of its own (as a second login has), exits with its sentence and
#     leaves the first running.
#   zivo_backend_adopted.sh BUNDLED-ZIVO [SCREENSHOT-FOLDER]
set -euo pipefail

zivo="$1"
shots="${2:-}"
here="$(cd "$(dirname "$0")" && pwd)"
bundled_backend="$(dirname "$zivo")/../Resources/backend/zivo-backend/zivo-backend"

source "$here/../../testing/virtual_desktop/virtual_desktop.sh"
failed() {
  echo "$1" >&2
  [ -n "${DISPLAY:-}" ] && import -display "$DISPLAY" -window root "$work/failure.png" 2>/dev/null || true
  echo "--- Zivo" >&2; grep -v 'zivo/window setShape\|setBuddyHitRect' "$work/zivo.log" | tail -n 60 >&2 || true
  if [ -n "$shots" ]; then mkdir -p "$shots"; cp "$work"/*.png "$shots/" 2>/dev/null || true; fi
  exit 1
}

start_xvfb
start_accessibility_bus
port="$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
export ZIVO_TEST_BACKEND_BASE="http://127.0.0.1:$port" ZIVO_NO_PROMPT=1
write_no_reminders

source "$here/backend_process.sh"
header() { /usr/bin/python3 "$here/home_window_names.py" | grep -E '^(Not c|C)onnected' | sed -n 1p; }
connected() { [ "$(header)" = "Connected · tap to refresh" ]; }
can_send() { /usr/bin/python3 "$here/conversation_lines.py" --can-send; }

# ---- The backend found running ----------------------------------------------
ZIVO_PORT="$port" ZIVO_DATA_DIR="$XDG_DATA_HOME/Zivo" "$bundled_backend" >"$work/adopted.log" 2>&1 &
adopted=$!
pids+=($adopted)
wait_for 30 eval '[ "$(backend_pid)" = "$adopted" ]' || failed "the test's own backend did not answer"

"$zivo" >"$work/zivo.log" 2>&1 &
zivo_pid=$!
pids+=($zivo_pid)
visible() { [ -n "$(xdotool search --onlyvisible --name '^Zivo$' 2>/dev/null | head -n 1)" ]; }
wait_for 90 visible || failed "the home window never showed"
wait_for 120 can_send || failed "Zivo's Send button never came on"
wait_for 30 connected || failed "the header says \"$(header)\", not connected"
[ "$(backend_pid)" = "$adopted" ] || failed "Zivo did not keep the up-to-date backend it found"
echo "Zivo uses the backend $adopted it found"

kill -9 "$adopted"
wait_for 60 answers_other_than "$adopted" || failed "no backend answered within 60 s of the kill"
again="$(backend_pid)"
[ "$(parent_of "$again")" = "$zivo_pid" ] || failed "the backend $again answering now is not Zivo's child"
wait_for 60 connected || failed "the header says \"$(header)\" with the backend $again answering"
grep -q "found running ended" "$work/zivo.log" || failed "Zivo did not log the end of the backend it found"
echo "the backend $adopted was killed; Zivo's child $again answers and the header says so"

wait_for 60 can_send || failed "Zivo's Send button never came on again"
xdotool type --delay 30 "save a note buy oat milk"
xdotool key Return
stored() { curl -fsS --max-time 2 "$ZIVO_TEST_BACKEND_BASE/state" 2>/dev/null | grep >/dev/null 'oat milk'; }
wait_for 60 stored || failed "the note typed after the replacement was not stored"
import -display "$DISPLAY" -window root "$work/replaced.png"
echo "a note typed afterwards is stored"

# ---- A second Zivo of the same user, from another login ---------------------
mkdir -p "$work/run-2" && chmod 700 "$work/run-2"
set +e
XDG_RUNTIME_DIR="$work/run-2" timeout 60 "$zivo" >"$work/second.log" 2>&1
second=$?
set -e
[ "$second" = 1 ] || failed "the second Zivo ended with $second, not 1: $(cat "$work/second.log")"
grep -q "Zivo is already running for this user" "$work/second.log" ||
  failed "the second Zivo did not say why it ended: $(cat "$work/second.log")"
running "$zivo_pid" || failed "the first Zivo stopped"
echo "a second Zivo with its own runtime folder ended: $(tail -n 1 "$work/second.log")"

if [ -n "$shots" ]; then
  mkdir -p "$shots"
  cp "$work"/*.png "$shots/"
fi
