#!/usr/bin/env bash
# A reminder said hands-free: the bundle (Zivo and its backend on a loopback
# port of the test's own) on a virtual display, with a PulseAudio of the
# test's own whose microphone is a FIFO fed in real time, and no desktop
# action asked of the host.
# - In one breath: "hey zivo, remind me to drink water in ten minutes", said
#   by flite without a pause after the wake phrase, is stored as a reminder
#   due about ten minutes later.
# - With "paused": "hey zivo", a second's pause, then "remind me to call mum
#   at six" is stored as "Call mum", due at 18:00.
#   zivo_voice_reminder.sh BUNDLED-ZIVO FLITE [paused]
set -euo pipefail

zivo="$1"
flite="$2"
paused="${3:-}"
here="$(cd "$(dirname "$0")" && pwd)"

source "$here/../../testing/virtual_desktop/virtual_desktop.sh"
failed() {
  echo "$1" >&2
  echo "--- Zivo" >&2; grep -v 'zivo/window setShape\|setBuddyHitRect\|inputLevel' "$work/zivo.log" | tail -n 80 >&2 || true
  echo "--- reminders" >&2; cat "$XDG_DATA_HOME/Zivo/zivo_data.json" >&2 || true
  exit 1
}

start_xvfb

# The sound server: a silent output and the FIFO microphone, reached by its
# socket alone (the server of the user running the test is never touched).
mkdir -p "$work/pulse"
export PULSE_SERVER="unix:$work/pulse/native"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm --log-target=stderr \
  --load="module-null-sink sink_name=speakers" \
  --load="module-pipe-source source_name=mic file=$work/mic format=s16le rate=16000 channels=1" \
  --load="module-native-protocol-unix auth-anonymous=1 socket=$work/pulse/native" 2>>"$work/pulse.log" &
pids+=($!)
wait_for 20 pactl info >/dev/null 2>&1 || failed "the sound server did not start"
pactl set-default-source mic

if [ -n "$paused" ]; then
  "$flite" -voice rms --setf duration_stretch=1.2 -t "hey zivo" -o "$work/wake.wav"
  "$flite" -voice rms --setf duration_stretch=1.2 -t "remind me to call mum at six" -o "$work/asked.wav"
  sox -n -r 16000 -c 1 -b 16 "$work/pause.wav" trim 0 1.0
  sox "$work/wake.wav" "$work/pause.wav" "$work/asked.wav" "$work/request.wav"
else
  "$flite" -voice slt --setf duration_stretch=1.2 -t "hey zivo, remind me to drink water in ten minutes" \
    -o "$work/request.wav"
fi
# A quiet room between words, as a real microphone hears.
/usr/bin/python3 "$here/fifo_microphone.py" "$work/mic" "$work/request.wav" --room 2>"$work/microphone.log" &
microphone=$!
pids+=($microphone)

port="$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
export ZIVO_TEST_BACKEND_BASE="http://127.0.0.1:$port" ZIVO_NO_PROMPT=1 ZIVO_CHANNEL_TRACE=1
export QT_MESSAGE_PATTERN='[%{time HH:mm:ss.zzz}] %{category}: %{message}'
now="$(date '+%Y-%m-%dT%H:%M:%S.000')"
cat >"$XDG_DATA_HOME/Zivo/zivo_data.json" <<JSON
{"schemaVersion": 1, "savedAt": "$now", "reminders": [], "settings": {"hasSeenIntro": true}}
JSON

"$zivo" >"$work/zivo.log" 2>&1 &
zivo_pid=$!
pids+=($zivo_pid)

logged() { grep -qF -- "$1" "$work/zivo.log"; }
backend_answers() { curl -fsS --max-time 1 "$ZIVO_TEST_BACKEND_BASE/version" >/dev/null 2>&1; }
wait_for 120 logged "ZivoVoice recognition onDevice=" || failed "Zivo never listened"
wait_for 90 backend_answers || failed "no backend answered on port $port"

sleep 3  # the user speaks once the buddy listens, not the moment the microphone opens
said_at="$(date +%s)"
kill -USR1 "$microphone"

# The reminder's due time, in seconds after it was said; none until it is
# stored. Its title is what the recogniser made of the words, which varies
# with the moment they reach it.
due_after() {
  /usr/bin/python3 - "$XDG_DATA_HOME/Zivo/zivo_data.json" "$said_at" <<'PY'
import datetime, json, sys
with open(sys.argv[1]) as f:
    reminders = json.load(f).get("reminders", [])
for r in reminders:
    if r.get("due"):
        due = datetime.datetime.fromisoformat(r["due"]).timestamp()
        print(int(due - int(sys.argv[2])))
        sys.exit(0)
sys.exit(1)
PY
}
wait_for 90 due_after >/dev/null || failed "the spoken reminder was not stored"
if [ -n "$paused" ]; then
  stored="$(/usr/bin/python3 - "$XDG_DATA_HOME/Zivo/zivo_data.json" <<'PY'
import json, sys
with open(sys.argv[1]) as f:
    r = json.load(f)["reminders"][0]
print(r["title"] + " @ " + r["due"][11:16])
PY
)"
  echo "stored: $stored"
  [ "$stored" = "Call mum @ 18:00" ] || failed "stored as $stored, not Call mum at 18:00"
else
  after="$(due_after)"
  echo "the reminder is due $after s after it was said"
  [ "$after" -ge 540 ] && [ "$after" -le 660 ] || failed "the reminder is due $after s after it was said, not about ten minutes"
fi
! logged "performMacAction" || failed "a desktop action was asked of the host"
kill -0 "$zivo_pid" 2>/dev/null || failed "Zivo stopped"
