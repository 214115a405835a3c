#!/usr/bin/env bash
# Hands-free listening outlives its sound server: Zivo on a virtual display
# with a PulseAudio of the test's own whose microphone is a FIFO fed in real
# time. While Zivo listens for the wake phrase the server is killed; Zivo
# says the microphone is gone and tries it again with growing waits. The
# server is started again once those waits have passed the few seconds after
# which Qt Multimedia gives its own connection up; Zivo says the microphone
# is back, records from it, and a spoken request after that is heard, through
# the echo canceller Zivo loads: the wake phrase, and the command the
# conversation shows.
#   zivo_voice_sound_server.sh ZIVO FLITE
set -euo pipefail

zivo="$1"
flite="$2"
here="$(cd "$(dirname "$0")" && pwd)"

source "$here/../../testing/virtual_desktop/virtual_desktop.sh"
failed() {
  echo "$1" >&2
  echo "--- Zivo" >&2; grep -v 'zivo/window setShape\|inputLevel' "$work/zivo.log" | tail -n 80 >&2 || true
  echo "--- sound server" >&2; tail -n 20 "$work/pulse.log" >&2 || true
  exit 1
}

start_xvfb
start_accessibility_bus

# The sound server: a silent output and the FIFO microphone, reached by its
# socket alone (the server of the user running the test is never touched).
mkdir -p "$work/pulse"
export PULSE_SERVER="unix:$work/pulse/native"
start_sound_server() {
  # The server makes the FIFO; a killed one leaves its FIFO behind.
  rm -f "$work/mic"
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm --log-target=stderr \
    --load="module-null-sink sink_name=speakers" \
    --load="module-pipe-source source_name=mic file=$work/mic format=s16le rate=16000 channels=1" \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$work/pulse/native" 2>>"$work/pulse.log" &
  sound_server=$!
  pids+=($sound_server)
  wait_for 20 pactl info >/dev/null 2>&1 || failed "the sound server did not start"
  pactl set-default-source mic
}
start_sound_server

"$flite" -voice slt --setf duration_stretch=1.2 -t "hey zivo, volume up" -o "$work/request.wav"
/usr/bin/python3 "$here/fifo_microphone.py" "$work/mic" "$work/request.wav" 2>"$work/microphone.log" &
microphone=$!
pids+=($microphone)

now="$(date '+%Y-%m-%dT%H:%M:%S.000')"
cat >"$XDG_DATA_HOME/Zivo/zivo_data.json" <<JSON
{"schemaVersion": 1, "savedAt": "$now", "reminders": [], "settings": {"hasSeenIntro": true}}
JSON

export ZIVO_CHANNEL_TRACE=1 QT_MESSAGE_PATTERN='[%{time HH:mm:ss.zzz}] %{category}: %{message}'
"$zivo" >"$work/zivo.log" 2>&1 &
zivo_pid=$!
pids+=($zivo_pid)

logged() { grep -qF -- "$1" "$work/zivo.log"; }
count() { grep -cF -- "$1" "$work/zivo.log" || true; }
delivered="ZivoLatency end of speech: delivered"

# Listening for the wake phrase, from the FIFO through the server.
wait_for 120 logged "ZivoVoice recognition onDevice=" || failed "Zivo never listened"

# The server goes away as a crash takes it: Zivo stays, says the microphone
# is gone, and waits 1, 2, then 4 s between its tries.
kill -KILL "$sound_server"
wait "$sound_server" 2>/dev/null || true
wait_for 30 logged "trying again in 4 s" || failed "Zivo did not keep trying the microphone"
kill -0 "$zivo_pid" 2>/dev/null || failed "Zivo ended with its sound server"
logged "zivo/voice voiceError host->app call" || failed "the user was not told the microphone is gone"

# Back: listening resumes by itself within a few seconds.
start_sound_server
back_since=$SECONDS
wait_for 20 logged "ZivoVoice microphone is back" || failed "listening never came back"
echo "listening came back $((SECONDS - back_since)) s after the sound server"
[ "$(count "zivo/voice voiceError host->app call")" -eq 2 ] || failed "the user was not told once of each change"

# A request said after that is heard (nothing was, in the silence before).
[ "$(count "$delivered")" -eq 0 ] || failed "Zivo heard a request in the silence"
kill -USR1 "$microphone"
heard() { [ "$(count "$delivered")" -ge 1 ]; }
wait_for 60 heard || failed "the request said after the restart was not heard"
kill -0 "$zivo_pid" 2>/dev/null || failed "Zivo stopped"
wait_for 30 logged "zivo/voice wakeHUD app->host call" || failed "the wake phrase was not heard"
# Without a backend the request is not carried out, but the conversation
# shows what was heard after the wake phrase.
asked() { /usr/bin/python3 "$here/conversation_lines.py" >"$work/conversation.txt" && grep -qx "You: volume up" "$work/conversation.txt"; }
wait_for 60 asked || failed "the conversation does not show \"volume up\": $(cat "$work/conversation.txt")"
echo "the request said after the sound server came back was heard"
