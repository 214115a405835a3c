#!/usr/bin/env bash
# The backend Zivo runs as its own child, where no systemd user manager
# answers, on a virtual display (Xvfb) with a fresh user and a port of the
# test's own:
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

# A process's state and parent, from the kernel. It counts as running until
# it has ended, also while no parent has collected it yet.
stat_of() { sed -E 's/.*\) //' "/proc/$1/stat" 2>/dev/null; }
running() { local stat; stat="$(stat_of "$1")" && [ -n "$stat" ] && [ "${stat%% *}" != Z ]; }
parent_of() { stat_of "$1" | cut -d' ' -f2; }
backend_pid() {
  curl -fsS --max-time 1 "$ZIVO_TEST_BACKEND_BASE/version" 2>/dev/null |
    /usr/bin/python3 -c 'import json, sys; print(json.load(sys.stdin)["pid"])' 2>/dev/null
}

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

# ---- The X server ends under Zivo ------------------------------------------
start_zivo
kill "$xvfb_pid"
wait_for 30 eval '! running "$zivo_pid"' || failed "Zivo outlived its X server"
wait_for 10 eval '! running "$child"' || failed "the backend $child outlived Zivo, which lost its X server"
echo "with the X server gone Zivo ended, and its backend $child with it"

# ---- Zivo is killed ---------------------------------------------------------
start_zivo
kill -9 "$zivo_pid"
wait_for 10 eval '! running "$child"' || failed "the backend $child outlived Zivo's kill"
echo "with Zivo killed its backend $child ended"
