#!/usr/bin/env bash
# The reminder list end to end on a virtual display: Zivo started the way
# `make run` starts it (scripts/run) with a fresh HOME whose reminders
# document holds three reminders (a daily one and a one-off one late today,
# one tomorrow) and one done; xdotool opens the Reminders room and ticks the
# daily reminder off. Screenshots in OUT; the
# document must then hold the daily reminder open and due tomorrow.
#   reminder_list.sh [BUILD] [OUT]
# Port 8766 must be free; as root, when it is not, the run moves into a
# network namespace of its own so another backend is never touched.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
out="$(mkdir -p "${2:-$root/out}" && cd "${2:-$root/out}" && pwd)"

if [ -z "${ZIVO_E2E_NETNS:-}" ] && ss -ltn 2>/dev/null | grep -q '127.0.0.1:8766 '; then
  if [ "$(id -u)" = 0 ] && command -v unshare >/dev/null; then
    exec unshare -n env ZIVO_E2E_NETNS=1 "$0" "$build" "$out"
  fi
  echo "reminder_list: port 8766 is taken" >&2
  exit 1
fi
[ -n "${ZIVO_E2E_NETNS:-}" ] && ip link set lo up

source "$root/testing/virtual_desktop/virtual_desktop.sh"

today="$(date +%Y-%m-%d)"
tomorrow="$(date -d tomorrow +%Y-%m-%d)"
yesterday="$(date -d yesterday +%Y-%m-%d)"
document="$XDG_DATA_HOME/Zivo/zivo_data.json"
cat >"$document" <<JSON
{"reminders": [
  {"id": "pills", "title": "Take my pills", "due": "${today}T23:50:00", "createdAt": "${yesterday}T09:00:00",
   "repeat": {"kind": "daily"}},
  {"id": "plants", "title": "Water the plants", "due": "${today}T23:55:00", "createdAt": "${yesterday}T09:00:00"},
  {"id": "mum", "title": "Call mum", "due": "${tomorrow}T18:00:00", "createdAt": "${yesterday}T09:00:00"},
  {"id": "rent", "title": "Pay rent", "due": "${yesterday}T09:00:00", "createdAt": "${yesterday}T08:00:00",
   "completedAt": "${yesterday}T09:30:00"}],
 "settings": {"hasSeenIntro": true, "userName": "Ann"}}
JSON

start_xvfb
start_session_bus

bash "$root/scripts/run" "$build" >"$work/zivo.log" 2>&1 &
pids+=($!)

window=""
for _ in $(seq 1 150); do
  window="$(xdotool search --onlyvisible --name '^Zivo$' 2>/dev/null | head -1 || true)"
  [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || { echo "Zivo showed no window" >&2; cat "$work/zivo.log" >&2; exit 1; }
sleep 4  # the window unfolds, the home window loads

shot() { import -window root "$out/$1"; }
# The screen is 1280 x 800 and the window's place on it fixed: its room bar's
# "Reminders" pill, and the first tile's check once the room shows.
click() { xdotool mousemove "$1" "$2" click 1; sleep 2; }

click ${ZIVO_E2E_PILL:-430 240}
shot e2e-reminders.png
click ${ZIVO_E2E_CHECK:-321 455}
shot e2e-reminders-completed.png

if ! python3 - "$document" "$tomorrow" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1]))
pills = [r for r in doc["reminders"] if r["id"] == "pills"][0]
sys.exit(0 if pills["due"].startswith(sys.argv[2] + "T23:50") and not pills.get("completedAt") else 1)
PY
then
  echo "reminder_list: the daily reminder did not move on to tomorrow" >&2
  cat "$document" >&2
  exit 1
fi
echo "reminder_list: the daily reminder moved on to tomorrow (screenshots in $out)"
