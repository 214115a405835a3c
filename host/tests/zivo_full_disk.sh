#!/usr/bin/env bash
# A full disk under Zivo's data folder while a reminder is typed, with the
# whole program (the bundle, its backend as Zivo's child on a port of the
# test's own) under Xvfb on a data folder of its own. The full disk is the
# LD_PRELOAD shim of testing/full_disk: while a switch file exists, writes
# into the data folder fail with ENOSPC.
#   - "remind me in 10 minutes to water the plants" typed on a full disk: the
#     answer names the cause, the reminders document keeps the reminder it
#     held and nothing else (no temporary file left), the log names the
#     cause, and the Reminders room neither counts the new reminder nor lists
#     it as saved but shows it under "Not saved yet";
#   - space back: the reminder is saved without anything else done;
#   - Zivo restarted: both reminders are there.
#   zivo_full_disk.sh BUNDLED-ZIVO FULL-DISK-SHIM [SCREENSHOT-FOLDER]
set -euo pipefail

zivo="$1"
shim="$2"
shots="${3:-}"
here="$(cd "$(dirname "$0")" && pwd)"

source "$here/../../testing/virtual_desktop/virtual_desktop.sh"
failed() {
  echo "full disk: $1" >&2
  echo "--- the home window read out" >&2; cat "$work/names.txt" >&2 2>/dev/null || true
  import -display "$DISPLAY" -window root "$work/failure.png" 2>/dev/null || true
  echo "--- Zivo" >&2; grep -v 'zivo/window setShape\|setBuddyHitRect' "$work/zivo.log" | tail -n 80 >&2 || true
  if [ -n "$shots" ]; then mkdir -p "$shots"; cp "$work"/*.png "$shots/" 2>/dev/null || true; fi
  exit 1
}
shot() { import -display "$DISPLAY" -window root "$work/$1.png"; }

start_xvfb
without_sound_server
# The conversation and the rooms are read through the accessibility bus.
start_accessibility_bus

port="$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
export ZIVO_TEST_BACKEND_BASE="http://127.0.0.1:$port" ZIVO_NO_PROMPT=1
folder="$XDG_DATA_HOME/Zivo"
document="$folder/zivo_data.json"
export ZIVO_TEST_FULL_DISK_UNDER="$folder" ZIVO_TEST_FULL_DISK_SWITCH="$work/disk-full"
write_one_reminder mum "Call mum" "$(date -d tomorrow +%Y-%m-%d)T18:00:00"

names() { /usr/bin/python3 "$here/home_window_names.py" >"$work/names.txt"; }
shows() { names && grep -qxF "$1" "$work/names.txt"; }
can_send() { /usr/bin/python3 "$here/conversation_lines.py" --can-send; }
visible() { [ -n "$(xdotool search --onlyvisible --name '^Zivo$' 2>/dev/null | head -n 1)" ]; }
started() { grep -q 'startup: permissions gated=' "$work/zivo.log"; }
holds() { grep -qi "\"title\": \"$1\"" "$document"; }

preload="$(preload_into "$zivo" "$shim")"

start_zivo() {
  : >"$work/zivo.log"
  LD_PRELOAD="$preload" "$zivo" >>"$work/zivo.log" 2>&1 &
  zivo_pid=$!
  pids+=($zivo_pid)
  wait_for 90 visible || failed "the home window never showed"
  wait_for 60 started || failed "no permission step was logged"
  wait_for 120 can_send || failed "Zivo's Send button never came on"
}

# ---- A reminder typed on a full disk ---------------------------------------
start_zivo
wait_for 30 shows "Reminders · 1" || failed "the Reminders pill does not count the stored reminder"
touch "$ZIVO_TEST_FULL_DISK_SWITCH"
xdotool type --delay 30 "remind me in 10 minutes to water the plants"
xdotool key Return
sentence="Your disk is full, so this reminder isn’t saved yet."
answered() {
  /usr/bin/python3 "$here/conversation_lines.py" >"$work/conversation.txt" && grep -qF "$sentence" "$work/conversation.txt"
}
wait_for 120 answered || failed "the answer does not say \"$sentence\""
grep -q 'Zivo: saving reminders and settings failed: .*No space left on device' "$work/zivo.log" ||
  failed "the log does not name the full disk"
holds "Call mum" || failed "the reminder stored before is gone from the document"
holds "water the plants" && failed "the document holds the reminder the disk could not take"
litter="$(find "$folder" -name 'zivo_data.json.*')"
[ -z "$litter" ] || failed "a failed write left $litter"
shows "Reminders · 1" || failed "the Reminders pill counts the unsaved reminder"

pill="$(/usr/bin/python3 "$here/home_window_names.py" --where Reminders)" || failed "the Reminders pill is not shown"
xdotool mousemove $pill click 1
wait_for 30 shows "Not saved yet" || failed "the Reminders room does not show \"Not saved yet\""
shows "Your disk is full." || failed "the Reminders room does not say why the reminder is not saved"
grep -qi 'water the plants" isn’t saved yet\.$' "$work/names.txt" ||
  failed "the Reminders room does not say which reminder is not saved"
shot full-disk
echo "on a full disk: the answer and the room say why, the document is unchanged"

# ---- Space is back ------------------------------------------------------------
rm "$ZIVO_TEST_FULL_DISK_SWITCH"
wait_for 60 holds "water the plants" || failed "the reminder was not saved once space was back"
wait_for 30 shows "Reminders · 2" || failed "the Reminders pill does not count the saved reminder"
shows "Not saved yet" && failed "the saved reminder is still shown as not saved"
grep -q 'Zivo: reminders and settings are saved again' "$work/zivo.log" || failed "the log does not say it is saved"
shot space-back
echo "space back: the reminder is saved"

# ---- Restarted ----------------------------------------------------------------
kill "$zivo_pid"
wait_for 30 eval '! kill -0 "$zivo_pid" 2>/dev/null' || failed "Zivo did not end"
start_zivo
wait_for 30 shows "Reminders · 2" || failed "after the restart the Reminders pill does not count both reminders"
holds "Call mum" && holds "water the plants" || failed "after the restart the document lacks a reminder"
echo "restarted: both reminders are there"

if [ -n "$shots" ]; then
  mkdir -p "$shots"
  cp "$work"/*.png "$shots/"
fi
