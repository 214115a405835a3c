#!/usr/bin/env bash
# Zivo started on a data folder whose disk is full, with the whole program
# (the bundle, its backend as Zivo's child on a port of the test's own) under
# Xvfb on a data folder of its own. The full disk is the LD_PRELOAD shim of
# testing/full_disk: while a switch file exists, writes into the data folder
# fail with ENOSPC and the folder has no free blocks.
#   - a request typed while the backend cannot be copied into the data folder
#     is answered with the cause, how many MB the copy needs and the folder;
#     no half-made copy is left in runtime/;
#   - space back: Zivo copies and starts its backend by itself, and a
#     reminder typed then is stored, without Zivo restarted.
#   zivo_full_disk_at_start.sh BUNDLED-ZIVO FULL-DISK-SHIM [SCREENSHOT-FOLDER]
set -euo pipefail

zivo="$1"
shim="$2"
shots="${3:-}"
here="$(cd "$(dirname "$0")" && pwd)"

source "$here/../../testing/virtual_desktop/virtual_desktop.sh"
failed() {
  echo "full disk at start: $1" >&2
  echo "--- the conversation" >&2; cat "$work/conversation.txt" >&2 2>/dev/null || true
  import -display "$DISPLAY" -window root "$work/failure.png" 2>/dev/null || true
  echo "--- Zivo" >&2; grep -v 'zivo/window setShape\|setBuddyHitRect' "$work/zivo.log" | tail -n 80 >&2 || true
  if [ -n "$shots" ]; then mkdir -p "$shots"; cp "$work"/*.png "$shots/" 2>/dev/null || true; fi
  exit 1
}
shot() { import -display "$DISPLAY" -window root "$work/$1.png"; }

start_xvfb
without_sound_server
# The conversation is read through the accessibility bus.
start_accessibility_bus

port="$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
export ZIVO_TEST_BACKEND_BASE="http://127.0.0.1:$port" ZIVO_NO_PROMPT=1
source "$here/backend_process.sh"
folder="$XDG_DATA_HOME/Zivo"
document="$folder/zivo_data.json"
export ZIVO_TEST_FULL_DISK_UNDER="$folder" ZIVO_TEST_FULL_DISK_SWITCH="$work/disk-full"
write_no_reminders

# The copy's size, as the sentence gives it: whole MB (a million bytes), up.
bundled="$(dirname "$zivo")/../Resources/backend/zivo-backend"
bytes="$(find "$bundled" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')"
megabytes=$(( (bytes + 999999) / 1000000 ))
sentence="Your disk is full: Zivo needs $megabytes MB in $folder to start its background helper."

can_send() { /usr/bin/python3 "$here/conversation_lines.py" --can-send; }
visible() { [ -n "$(xdotool search --onlyvisible --name '^Zivo$' 2>/dev/null | head -n 1)" ]; }
started() { grep -q 'startup: permissions gated=' "$work/zivo.log"; }
answered() {
  /usr/bin/python3 "$here/conversation_lines.py" >"$work/conversation.txt" && grep -qF "$1" "$work/conversation.txt"
}
stored() { grep -qi '"title": "stretch' "$document" 2>/dev/null; }

# ---- Started on a full disk --------------------------------------------------
touch "$ZIVO_TEST_FULL_DISK_SWITCH"
preload="$(preload_into "$zivo" "$shim")"
LD_PRELOAD="$preload" "$zivo" >"$work/zivo.log" 2>&1 &
zivo_pid=$!
pids+=($zivo_pid)
wait_for 90 visible || failed "the home window never showed"
wait_for 60 started || failed "no permission step was logged"
grep -qF "$sentence" "$work/zivo.log" || failed "the log does not say \"$sentence\""

# With no backend the Send button is off; Return still sends what is typed.
xdotool type --delay 30 "remind me to stretch in 5 minutes"
ask_again() { xdotool key Return; sleep 2; answered "$sentence"; }
wait_for 90 ask_again || failed "the answer does not say \"$sentence\""
grep -q 'Try again in a moment' "$work/conversation.txt" && failed "the answer promises a moment"
[ -z "$(backend_pid)" ] || failed "a backend answers on a full disk"
litter="$(find "$folder/runtime" -mindepth 1 2>/dev/null | head -n 3)"
[ -z "$litter" ] || failed "the failed copy left $litter"
stored && failed "a reminder was stored while nothing could be"
shot full-disk
echo "on a full disk: the answer says \"$sentence\", and no copy is left"

# ---- Space is back -------------------------------------------------------------
rm "$ZIVO_TEST_FULL_DISK_SWITCH"
freed_at=$SECONDS
wait_for 60 backend_pid >/dev/null || failed "no backend answered once space was back"
echo "space back: a backend answers $((SECONDS - freed_at)) s later, Zivo not restarted"
[ "$(parent_of "$(backend_pid)")" = "$zivo_pid" ] || failed "the backend is not Zivo's child"
wait_for 60 can_send || failed "Zivo's Send button did not come on again"
xdotool type --delay 30 "remind me to stretch in 5 minutes"
xdotool key Return
wait_for 60 stored || failed "the reminder typed once space was back was not stored"
shot space-back
echo "space back: the typed reminder is stored"

if [ -n "$shots" ]; then
  mkdir -p "$shots"
  cp "$work"/*.png "$shots/"
fi
