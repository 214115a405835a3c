#!/usr/bin/env bash
# Nothing written into the reminders document is lost: the whole program (the
# bundle, its backend as Zivo's child on a port of the test's own) under Xvfb
# on a data folder of its own. CASE is one of
#   damaged       the document cut in the middle of its third reminder: the
#                 first two come back, the cut bytes are kept beside it under
#                 a name of their own and the Reminders room says so; the new
#                 document damaged again: a second copy, the first unchanged
#   newer         a document of a newer Zivo, with members this one does not
#                 know in the document, the settings and a reminder: a typed
#                 reminder is stored, every unknown member and the version
#                 stay, and the original is kept beside it
#   full-disk     on a full disk (the LD_PRELOAD shim of testing/full_disk) a
#                 typed reminder, a reminder marked done, one deleted and one
#                 renamed are each listed as not saved yet; SIGTERM while the
#                 disk is still full keeps them in the runtime folder; with
#                 space again, the next start applies them all and says so
#   space-back    the same, with the space back a second before SIGTERM: the
#                 last save writes them all
#   zivo_reminders_document.sh BUNDLED-ZIVO FULL-DISK-SHIM CASE [SCREENSHOT-FOLDER]
set -euo pipefail

zivo="$1"
shim="$2"
case_="$3"
shots="${4:-}"
here="$(cd "$(dirname "$0")" && pwd)"

source "$here/../../testing/virtual_desktop/virtual_desktop.sh"
failed() {
  echo "$case_: $1" >&2
  echo "--- the home window read out" >&2; cat "$work/names.txt" >&2 2>/dev/null || true
  [ -n "${DISPLAY:-}" ] && import -display "$DISPLAY" -window root "$work/$case_-failure.png" 2>/dev/null || true
  echo "--- Zivo" >&2; grep -v 'zivo/window setShape\|setBuddyHitRect' "$work/zivo.log" | tail -n 80 >&2 || true
  echo "--- the document" >&2; cat "$document" >&2 2>/dev/null || true
  if [ -n "$shots" ]; then mkdir -p "$shots"; cp "$work"/*.png "$shots/" 2>/dev/null || true; fi
  exit 1
}
shot() { import -display "$DISPLAY" -window root "$work/$case_-$1.png"; }

start_xvfb
without_sound_server
start_accessibility_bus

port="$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
export ZIVO_TEST_BACKEND_BASE="http://127.0.0.1:$port" ZIVO_NO_PROMPT=1
folder="$XDG_DATA_HOME/Zivo"
document="$folder/zivo_data.json"
export ZIVO_TEST_FULL_DISK_UNDER="$folder" ZIVO_TEST_FULL_DISK_SWITCH="$work/disk-full"
preload="$(preload_into "$zivo" "$shim")"

names() { /usr/bin/python3 "$here/home_window_names.py" "$@"; }
shows() { names >"$work/names.txt" && grep -qxF "$1" "$work/names.txt"; }
# Also what is scrolled out of sight.
lists() { names --visible >"$work/names.txt" && grep -qxF "$1" "$work/names.txt"; }
can_send() { /usr/bin/python3 "$here/conversation_lines.py" --can-send; }
visible() { [ -n "$(xdotool search --onlyvisible --name '^Zivo$' 2>/dev/null | head -n 1)" ]; }
started() { grep -q 'startup: permissions gated=' "$work/zivo.log"; }
# A value of the document, by a Python expression over it (`d`).
field() { /usr/bin/python3 -c "import json, sys; d = json.load(open(sys.argv[1])); print($1)" "$document"; }
titles() { field "' | '.join(sorted(r['title'] for r in d['reminders']))"; }

start_zivo() {
  : >"$work/zivo.log"
  LD_PRELOAD="$preload" "$zivo" >>"$work/zivo.log" 2>&1 &
  zivo_pid=$!
  pids+=($zivo_pid)
  wait_for 90 visible || failed "the home window never showed"
  wait_for 60 started || failed "no permission step was logged"
  wait_for 120 can_send || failed "Zivo's Send button never came on"
}
stop_zivo() {
  kill -TERM "$zivo_pid"
  wait_for 30 eval '! kill -0 "$zivo_pid" 2>/dev/null' || failed "Zivo did not end on SIGTERM"
}
open_reminders() {
  local pill
  pill="$(names --where Reminders)" || failed "the Reminders pill is not shown"
  xdotool mousemove $pill click 1
}

# The document Zivo writes, with these reminders (ID TITLE DUE-DAY HOUR each)
# and the buddy named Bo.
write_reminders() {
  /usr/bin/python3 - "$document" "$@" <<'PY'
import datetime, json, sys
path, rest = sys.argv[1], sys.argv[2:]
now = datetime.datetime.now().strftime("%Y-%m-%dT%H:%M:%S.000")
reminders = []
for i in range(0, len(rest), 4):
    day = datetime.date.today() + datetime.timedelta(days=int(rest[i + 2]))
    reminders.append({"id": rest[i], "title": rest[i + 1], "notes": "",
                      "due": f"{day.isoformat()}T{rest[i + 3]}:00:00.000", "repeat": {"kind": "none"},
                      "createdAt": now, "completedAt": None, "snoozedUntil": None, "nudgeCount": 0,
                      "notificationIds": [], "isAlarm": False})
document = {"schemaVersion": 1, "savedAt": now, "reminders": reminders,
            "settings": {"hasSeenIntro": True, "name": "Bo"}}
open(path, "w").write(json.dumps(document, indent=2))
PY
}

case "$case_" in
  damaged)
    write_reminders rent "Pay rent" 1 09 plants "Water plants" 1 18 mum "Call mum" 2 18
    # Cut in the middle of the third reminder.
    head -c "$(grep -bo '"title": "Call' "$document" | cut -d: -f1)" "$document" >"$work/cut"
    head -c 12 <<<'"title": "Ca' >>"$work/cut"
    cp "$work/cut" "$document"
    start_zivo
    copy="$(ls "$folder"/zivo_data.json.damaged-* 2>/dev/null | head -n 1)"
    [ -n "$copy" ] || failed "the damaged document was not kept"
    cmp -s "$copy" "$work/cut" || failed "the copy kept is not the damaged document byte for byte"
    [ "$(titles)" = "Pay rent | Water plants" ] || failed "the recovered document holds $(titles)"
    open_reminders
    said="Your reminders file was damaged. Zivo kept it as $(basename "$copy") and brought back 2 reminders."
    wait_for 30 shows "$said" || failed "the Reminders room does not say \"$said\""
    shows "Nothing planned. Lucky you!" && failed "the room says nothing is planned"
    shot recovered
    echo "damaged: 2 reminders back, the cut document kept as $(basename "$copy")"

    stop_zivo
    head -c 100 "$document" >"$work/cut-again"
    cp "$work/cut-again" "$document"
    start_zivo
    [ "$(ls "$folder"/zivo_data.json.damaged-* | wc -l)" = 2 ] || failed "the second damage did not keep a second copy"
    cmp -s "$copy" "$work/cut" || failed "the first copy changed"
    second="$(ls -t "$folder"/zivo_data.json.damaged-* | head -n 1)"
    cmp -s "$second" "$work/cut-again" || failed "the second copy is not the second damaged document"
    echo "damaged again: a second copy, the first unchanged"
    ;;

  newer)
    now="$(date '+%Y-%m-%dT%H:%M:%S.000')"
    due="$(date -d tomorrow +%Y-%m-%d)T18:00:00.000"
    cat >"$document" <<JSON
{
  "schemaVersion": 2,
  "savedAt": "$now",
  "reminders": [
    {"id": "mum", "title": "Call mum", "notes": "", "due": "$due", "repeat": {"kind": "none"},
     "createdAt": "$now", "completedAt": null, "snoozedUntil": null, "nudgeCount": 0,
     "notificationIds": [], "isAlarm": false, "location": {"name": "Home", "radius": 50}}
  ],
  "settings": {"hasSeenIntro": true, "name": "Bo", "newerSetting": {"on": true}},
  "places": [{"name": "Home"}]
}
JSON
    cp "$document" "$work/original"
    start_zivo
    xdotool type --delay 30 "remind me in 10 minutes to water the plants"
    xdotool key Return
    holds_new() { grep -qi '"title": "water the plants"' "$document"; }
    wait_for 60 holds_new || failed "the typed reminder was not stored"
    [ "$(field 'd["schemaVersion"]')" = 2 ] || failed "the schema version was changed"
    [ "$(field 'd["places"]')" = "[{'name': 'Home'}]" ] || failed "the document's own member is gone"
    [ "$(field 'd["settings"]["newerSetting"]')" = "{'on': True}" ] || failed "the settings' member is gone"
    [ "$(field '[r.get("location") for r in d["reminders"] if r["id"] == "mum"][0]')" = \
      "{'name': 'Home', 'radius': 50}" ] || failed "the reminder's member is gone"
    copy="$(ls "$folder"/zivo_data.json.version-2-* 2>/dev/null | head -n 1)"
    [ -n "$copy" ] || failed "the original was not kept"
    cmp -s "$copy" "$work/original" || failed "the copy kept is not the original"
    shot typed
    echo "newer: the typed reminder stored, every unknown member kept, the original kept as $(basename "$copy")"
    ;;

  full-disk | space-back)
    write_reminders rent "Pay rent" 1 09 plants "Water plants" 1 18 mum "Call mum" 2 18
    start_zivo
    # The start's own writes (the schedule's notifications) are done by now.
    sleep 2
    cp "$document" "$work/before"
    touch "$ZIVO_TEST_FULL_DISK_SWITCH"
    # The rename first, while its tile is in sight.
    open_reminders
    tile="$(wait_for 30 names --where-tile "Water plants")" || failed "no \"Water plants\" tile"
    xdotool mousemove $tile click 1
    wait_for 30 names --set Task "Water the plants" || failed "the editor's Task field could not be changed"
    wait_for 30 names --press "Save changes" || failed "the editor's Save changes could not be pressed"
    wait_for 30 names --act "Pay rent" "Mark done" || failed "\"Pay rent\" could not be marked done"
    wait_for 30 names --act "Call mum" Delete || failed "\"Call mum\" could not be deleted"
    home="$(names --where Home)" || failed "no Home room to open"
    xdotool mousemove $home click 1
    sleep 1
    xdotool type --delay 30 "remind me to buy bread in 10 minutes"
    xdotool key Return
    answered() {
      /usr/bin/python3 "$here/conversation_lines.py" >"$work/conversation.txt" &&
        grep -qF "Your disk is full, so this reminder isn’t saved yet." "$work/conversation.txt"
    }
    wait_for 120 answered || failed "the answer does not say the disk is full"
    open_reminders
    for sentence in "Not saved yet" "Your disk is full." "\"Pay rent\" isn’t marked done yet." \
      "\"Call mum\" isn’t deleted yet." "The change to \"Water the plants\" isn’t saved yet."; do
      wait_for 30 lists "$sentence" || failed "the Reminders room does not say \"$sentence\""
    done
    grep -qi '^"buy bread" isn’t saved yet\.$' "$work/names.txt" || failed "the new reminder is not listed as not saved"
    names >"$work/names.txt"
    grep -q '· 4 changes not saved yet$' "$work/names.txt" || failed "the summary does not count the changes"
    cmp -s "$document" "$work/before" || failed "the document changed on a full disk"
    shot unsaved

    if [ "$case_" = space-back ]; then
      rm "$ZIVO_TEST_FULL_DISK_SWITCH"
      sleep 1
    fi
    stop_zivo
    held="$(ls "$XDG_RUNTIME_DIR"/Zivo/unsaved-*.json 2>/dev/null || true)"
    if [ "$case_" = full-disk ]; then
      [ -n "$held" ] || failed "the changes were not kept in the runtime folder"
      grep -q 'kept in .* for the next start' "$work/zivo.log" || failed "the log does not say where they are kept"
      cmp -s "$document" "$work/before" || failed "the document changed on a full disk"
      rm "$ZIVO_TEST_FULL_DISK_SWITCH"
    else
      [ -z "$held" ] || failed "changes were held though the disk took them"
    fi
    check_document() {
      [ "$(titles)" = "Buy bread | Pay rent | Water the plants" ] || [ "$(titles)" = "buy bread | Pay rent | Water the plants" ] ||
        failed "the document holds $(titles)"
      [ "$(field '[r["completedAt"] for r in d["reminders"] if r["id"] == "rent"][0]')" != None ] ||
        failed "\"Pay rent\" is not done in the document"
    }
    [ "$case_" = space-back ] && check_document
    start_zivo
    check_document
    [ -z "$(ls "$XDG_RUNTIME_DIR"/Zivo/unsaved-*.json 2>/dev/null)" ] || failed "the held changes were not forgotten"
    open_reminders
    if [ "$case_" = full-disk ]; then
      said="Zivo brought back 4 changes it couldn’t save when it last ended."
      wait_for 30 shows "$said" || failed "the Reminders room does not say \"$said\""
    fi
    shows "Not saved yet" && failed "the changes are still listed as not saved"
    shot restarted
    echo "$case_: every change is in the document after the restart"
    ;;
  *)
    echo "unknown case $case_" >&2
    exit 2
    ;;
esac

if [ -n "$shots" ]; then
  mkdir -p "$shots"
  cp "$work"/*.png "$shots/"
fi
