#!/usr/bin/env bash
# Zivo at a scale of 2 on a desktop without a compositing manager, where each
# window is shaped to what it paints: the strip, the home window and the
# reminder card show their first frames and Zivo keeps running.
#   zivo_scaled_bare.sh ZIVO
set -euo pipefail

zivo="$1"
here="$(cd "$(dirname "$0")" && pwd)"

source "$here/../../testing/virtual_desktop/virtual_desktop.sh"
source "$here/desktop_session.sh"
failed() {
  echo "scaled: $1" >&2
  echo "--- Zivo" >&2; tail -n 60 "$work/zivo.log" >&2 || true
  exit 1
}

start_xvfb 1280x720
start_notification_server

write_one_reminder e2escaled1 "Scaled card $$" "$(date -d '+30 seconds' '+%Y-%m-%dT%H:%M:%S.000')"

export ZIVO_CHANNEL_TRACE=1 QT_SCALE_FACTOR=2
"$zivo" >"$work/zivo.log" 2>&1 &
zivo_pid=$!
pids+=($zivo_pid)

logged() { grep -qF -- "$1" "$work/zivo.log"; }
first_frame() { logged "window \"$1\" shows its first frame"; }
running() { kill -0 "$zivo_pid" 2>/dev/null; }
# A crash ends the wait at once instead of after its whole time.
shown_or_gone() { ! running || { first_frame "$1" && { [ -z "${2:-}" ] || logged "$2"; }; }; }

wait_for 150 shown_or_gone 'Zivo Buddy' || failed "the strip never showed"
running || failed "Zivo stopped before its strip showed"
wait_for 150 shown_or_gone Zivo || failed "the home window never showed"
wait_for 120 shown_or_gone 'Zivo Reminder' "Zivo: the reminder card shows its buttons" || failed "the card never showed"
running || failed "Zivo stopped"
echo "scaled: the strip, the home window and the card showed at a scale of 2"
