#!/usr/bin/env bash
# A new user's first minutes with the whole program (the bundle, its backend
# as Zivo's child on a free loopback port, no AI or voice keys) under Xvfb on
# a private session bus. CASE is one of
#   no-microphone   no sound server: the rooms show at start, and "remind me
#                   to stretch in 5 minutes" typed at once, with nothing
#                   pressed first, and sent with Return once Send is on, is
#                   stored in the reminders document
#   microphone      a sound server of the test's own with a microphone, and
#                   keyboard control left off: the rooms show at start
#   blocked         the same microphone muted at the sound server, hands-free
#                   on: the permissions checklist shows at start
#   notices         three typed requests, each reply falling back on the
#                   system voice: the conversation, read as a screen reader
#                   reads it, says the fallback notice once
#   zivo_first_minutes.sh ZIVO CASE [SCREENSHOT-FOLDER]
set -euo pipefail

zivo="$1"
case_="$2"
shots="${3:-}"
here="$(cd "$(dirname "$0")" && pwd)"

source "$here/../../testing/virtual_desktop/virtual_desktop.sh"
failed() {
  echo "$case_: $1" >&2
  import -display "$DISPLAY" -window root "$work/failure.png" 2>/dev/null || true
  echo "--- Zivo" >&2; grep -v 'zivo/window setShape\|setBuddyHitRect' "$work/zivo.log" | tail -n 80 >&2 || true
  if [ -n "$shots" ]; then mkdir -p "$shots"; cp "$work"/*.png "$shots/" 2>/dev/null || true; fi
  exit 1
}
shot() { import -display "$DISPLAY" -window root "$work/$1.png"; }

start_xvfb

# No sound server unless the case starts one.
without_sound_server
if [ "$case_" = microphone ] || [ "$case_" = blocked ]; then
  mkdir -p "$work/pulse"
  XDG_RUNTIME_DIR="$work/pulse" HOME="$work/pulse" PULSE_SERVER= pulseaudio -n --daemonize=no --exit-idle-time=-1 \
    --disable-shm --load="module-null-sink sink_name=speakers" --load="module-sine-source source_name=mic" \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$work/pulse/native" >"$work/pulse.log" 2>&1 &
  pids+=($!)
  export PULSE_SERVER="unix:$work/pulse/native"
  wait_for 20 pactl info >/dev/null 2>&1 || { echo "the sound server did not start" >&2; cat "$work/pulse.log" >&2; exit 1; }
  pactl set-default-source mic
  if [ "$case_" = blocked ]; then pactl set-source-mute mic 1; fi
fi

# The conversation's Send button is read through the accessibility bus.
case "$case_" in no-microphone | notices) start_accessibility_bus ;; esac

port="$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
export ZIVO_TEST_BACKEND_BASE="http://127.0.0.1:$port" ZIVO_NO_PROMPT=1 ZIVO_CHANNEL_TRACE=1
now="$(date '+%Y-%m-%dT%H:%M:%S.000')"
cat >"$XDG_DATA_HOME/Zivo/zivo_data.json" <<JSON
{"schemaVersion": 1, "savedAt": "$now", "reminders": [], "settings": {"hasSeenIntro": true}}
JSON

"$zivo" >"$work/zivo.log" 2>&1 &
zivo_pid=$!
pids+=($zivo_pid)

visible() { [ -n "$(xdotool search --onlyvisible --name '^Zivo$' 2>/dev/null | head -n 1)" ]; }
permissions_line() { grep -o 'startup: permissions gated=[a-z]* mic=[A-Za-z]*' "$work/zivo.log" | head -n 1; }
wait_for 90 visible || failed "the home window never showed"
# The home room stands once the permission step after the first frame has
# run; keys typed then reach its command field, nothing pressed before.
wait_for 60 permissions_line >/dev/null || failed "no permission step was logged"

case "$case_" in
  no-microphone)
    # Typed at once: the command field has the keys from the start. Return
    # sends them once Send is on, after the first load.
    xdotool type --delay 30 "remind me to stretch in 5 minutes"
    wait_for 120 /usr/bin/python3 "$here/conversation_lines.py" --can-send || failed "Zivo's Send button never came on"
    xdotool key Return
    stored() { grep -qi '"title": "stretch"' "$XDG_DATA_HOME/Zivo/zivo_data.json"; }
    wait_for 60 stored || failed "the typed reminder was not stored"
    wait_for 30 permissions_line >/dev/null || failed "no permission step was logged"
    [ "$(permissions_line)" = "startup: permissions gated=false mic=noDevice" ] ||
      failed "the start said \"$(permissions_line)\", not the rooms without a microphone"
    sleep 1
    shot no-microphone
    echo "no microphone: the rooms at start, the typed reminder stored"
    ;;
  microphone | blocked)
    wait_for 60 permissions_line >/dev/null || failed "no permission step was logged"
    if [ "$case_" = microphone ]; then
      expected="startup: permissions gated=false mic=granted"
    else
      expected="startup: permissions gated=true mic=denied"
    fi
    [ "$(permissions_line)" = "$expected" ] || failed "the start said \"$(permissions_line)\", not \"$expected\""
    sleep 2
    shot "$case_"
    echo "$case_: $expected"
    ;;
  notices)
    fallbacks() { grep -c 'zivo/voice voiceError host->app call' "$work/zivo.log" || true; }
    read_out() { /usr/bin/python3 "$here/conversation_lines.py" >"$work/conversation.txt"; }
    asked=0
    # Zivo drops a typed request while a turn or its first load runs, with
    # its Send button off: each is typed once the button is on.
    can_send() { /usr/bin/python3 "$here/conversation_lines.py" --can-send; }
    for request in "save a note buy oat milk" "save a note call the bank" "thanks"; do
      wait_for 120 can_send || failed "Zivo's Send button never came on for \"$request\""
      before="$(fallbacks)"
      xdotool type --delay 30 "$request"
      xdotool key Return
      asked=$((asked + 1))
      # One turn at a time: the next is typed once this one's answer shows.
      answered() { read_out && [ "$(grep -c '^Zivo' "$work/conversation.txt")" -ge "$asked" ]; }
      wait_for 120 answered || failed "\"$request\" was not answered in the conversation"
      fell_back() { [ "$(fallbacks)" -gt "$before" ]; }
      wait_for 60 fell_back || failed "the reply to \"$request\" never fell back on the system voice"
    done
    read_out || failed "the conversation is not on the accessibility bus"
    shot notices
    cat "$work/conversation.txt"
    notices="$(grep -c '^Notice: .*Using system voice instead\.' "$work/conversation.txt" || true)"
    answers="$(grep -c '^Zivo' "$work/conversation.txt" || true)"
    [ "$answers" -ge 3 ] || failed "the conversation holds $answers answers, not three"
    [ "$notices" = 1 ] || failed "the fallback notice shows $notices times, not once"
    echo "three replies in the system voice, one notice"
    ;;
  *)
    echo "unknown case $case_" >&2
    exit 2
    ;;
esac

kill -0 "$zivo_pid" 2>/dev/null || failed "Zivo stopped"
if [ -n "$shots" ]; then
  mkdir -p "$shots"
  cp "$work"/*.png "$shots/"
fi
