#!/usr/bin/env bash
# The home window end to end on a virtual display: Zivo started the way
# `make run` starts it (scripts/run, backend on 127.0.0.1:8766) with a fresh
# HOME; xdotool clicks into the command field and types two requests; the
# answers show in the window (screenshots in OUT) and the backend lists the
# saved note.
#   typed_requests.sh [BUILD] [OUT]
# Port 8766 must be free; as root, when it is not, the run moves into a
# network namespace of its own so another backend is never touched.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
out="$(mkdir -p "${2:-$root/out}" && cd "${2:-$root/out}" && pwd)"

if [ -z "${ZIVO_E2E_NETNS:-}" ] && ss -ltn 2>/dev/null | grep -q '127.0.0.1:8766 '; then
  if [ "$(id -u)" = 0 ] && command -v unshare >/dev/null; then
    exec unshare -n env ZIVO_E2E_NETNS=1 "$0" "$build" "$out"
  fi
  echo "typed_requests: port 8766 is taken" >&2
  exit 1
fi
[ -n "${ZIVO_E2E_NETNS:-}" ] && ip link set lo up

source "$root/testing/virtual_desktop/virtual_desktop.sh"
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
for _ in $(seq 1 100); do
  curl -fsS --max-time 1 http://127.0.0.1:8766/version >/dev/null 2>&1 && break
  sleep 0.1
done
sleep 3  # the window unfolds, the home window loads

shot() { import -window root "$out/$1"; }
shot e2e-start.png

# The command field sits at the foot of the command panel, at the left of the
# workspace, which the window centres.
eval "$(xdotool getwindowgeometry --shell "$window")"
field_x=$((X + WIDTH * 30 / 100))
field_y=$((Y + HEIGHT * ${ZIVO_E2E_FIELD_Y:-74} / 100))

ask() {
  xdotool mousemove "$field_x" "$field_y" click 1
  sleep 0.3
  xdotool type --delay 40 "$1"
  xdotool key Return
  sleep "${2:-4}"
}

ask "open Firefox"
shot e2e-open-firefox.png
ask "save a note buy oat milk"
shot e2e-save-note.png

state="$(curl -fsS http://127.0.0.1:8766/state)"
echo "$state" >"$out/e2e-state.json"
if ! grep -q 'oat milk' <<<"$state"; then
  echo "the backend lists no note with oat milk" >&2
  cat "$work/zivo.log" >&2
  exit 1
fi
echo "typed_requests: both answered; the note is in the backend (screenshots in $out)"
