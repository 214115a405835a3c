#!/usr/bin/env bash
# Zivo on a data folder its backend cannot use, under Xvfb on a private
# session bus with a fresh user and a port of the test's own. The folder
# holds Zivo's file with notes, as a clean stop of a backend Zivo had
# installed leaves it. CASE is one of
#   damaged     4 kB of random bytes over a page of its notes (dd conv=notrunc):
#               a typed request is answered with the backend's sentence naming
#               the file (never "Try again in a moment"), the backend log
#               holds it, the header says it in a few words, the keys card
#               shows it, and its "Move it aside and keep what can be read"
#               leaves the old file renamed beside it byte for byte and a
#               backend that serves every note still readable and stores a
#               new one
#   read-only   the folder cannot be written (for root, Zivo runs without the
#               capabilities that pass over file modes): the same sentence,
#               naming the folder, and no button to move anything
#   zivo_data_problem.sh BUNDLED-ZIVO CASE [SCREENSHOT-FOLDER]
set -euo pipefail

zivo="$1"
case_="$2"
shots="${3:-}"
here="$(cd "$(dirname "$0")" && pwd)"
resources="$(dirname "$zivo")/../Resources"

source "$here/../../testing/virtual_desktop/virtual_desktop.sh"
failed() {
  echo "$case_: $1" >&2
  [ -n "${DISPLAY:-}" ] && import -display "$DISPLAY" -window root "$work/failure.png" 2>/dev/null || true
  echo "--- Zivo" >&2; grep -v 'zivo/window setShape\|setBuddyHitRect' "$work/zivo.log" | tail -n 60 >&2 || true
  echo "--- backend.log" >&2; tail -n 20 "$backend_log" >&2 || true
  if [ -n "$shots" ]; then mkdir -p "$shots"; cp "$work"/*.png "$shots/" 2>/dev/null || true; fi
  exit 1
}
shot() { import -display "$DISPLAY" -window root "$work/$case_-$1.png"; }

start_xvfb
start_accessibility_bus
port="$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
export ZIVO_TEST_BACKEND_BASE="http://127.0.0.1:$port" ZIVO_NO_PROMPT=1 XDG_STATE_HOME="$work/state"
backend_log="$XDG_STATE_HOME/Zivo/backend.log"
data="$XDG_DATA_HOME/Zivo"
file="$data/zivo.sqlite3"
write_no_reminders

version_field() {
  curl -fsS --max-time 2 "$ZIVO_TEST_BACKEND_BASE/version" 2>/dev/null |
    /usr/bin/python3 -c "import json, sys; v = json.load(sys.stdin); print(json.dumps(v.get('data_problem', {}).get('$1', '')) if '$1' != 'pid' else v['pid'])" 2>/dev/null
}
problem() { local m; m="$(version_field message)" && [ "$m" != '""' ] && /usr/bin/python3 -c 'import json, sys; print(json.loads(sys.argv[1]))' "$m"; }
names() { /usr/bin/python3 "$here/home_window_names.py" "$@"; }
open_room() { local at; at="$(names --where "$1")" && xdotool mousemove $at click 1; }

# ---- Zivo's file with notes, from the backend Zivo installed ----------------
shipped="$(tr -d '[:space:]' <"$resources/backend/VERSION")"
installed="$data/runtime/$shipped/zivo-backend"
mkdir -p "$(dirname "$installed")"
cp -a "$resources/backend/zivo-backend" "$installed"
ZIVO_PORT="$port" ZIVO_DATA_DIR="$data" "$installed/zivo-backend" >"$work/first.log" 2>&1 &
first=$!
wait_for 30 curl -fsS --max-time 1 "$ZIVO_TEST_BACKEND_BASE/version" >/dev/null || failed "the first backend did not answer"
for i in $(seq 1 40); do
  curl -fsS -X POST -H 'Content-Type: application/json' \
    -d "{\"title\": \"Note $i\", \"body\": \"$(printf 'words %.0s' $(seq 1 60))\"}" \
    "$ZIVO_TEST_BACKEND_BASE/notes/save" >/dev/null || failed "note $i was not saved"
done
kill "$first"
wait "$first" || true

run_zivo=("$zivo")
case "$case_" in
  damaged)
    # The middle page of the notes' rows, and how many notes it holds.
    read -r page lost < <(/usr/bin/python3 - "$file" <<'PY'
import sqlite3, sys
db = sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True)
pages = db.execute("SELECT pageno, ncell FROM dbstat WHERE name = 'notes' AND pagetype = 'leaf' ORDER BY pageno").fetchall()
print(*pages[len(pages) // 2])
PY
)
    readable=$((40 - lost))
    dd if=/dev/urandom of="$file" bs=4096 seek=$((page - 1)) count=1 conv=notrunc status=none
    damaged_sum="$(sha256sum <"$file")"
    named="$file"
    ;;
  read-only)
    chmod 555 "$data"
    if [ "$(id -u)" = 0 ]; then
      run_zivo=(setpriv --inh-caps=-dac_override,-dac_read_search --bounding-set=-dac_override,-dac_read_search "$zivo")
    fi
    named="$data"
    ;;
  *)
    echo "unknown case $case_" >&2
    exit 2
    ;;
esac
trap 'status=$?; chmod 755 "$data" 2>/dev/null; (exit $status); leave_virtual_desktop' EXIT

"${run_zivo[@]}" >"$work/zivo.log" 2>&1 &
zivo_pid=$!
pids+=($zivo_pid)
visible() { [ -n "$(xdotool search --onlyvisible --name '^Zivo$' 2>/dev/null | head -n 1)" ]; }
wait_for 90 visible || failed "the home window never showed"
wait_for 90 problem >/dev/null || failed "the backend Zivo started tells no data problem"
sentence="$(problem)"
echo "the backend says: $sentence"
case "$sentence" in *"$named"*) ;; *) failed "the sentence does not name $named" ;; esac
grep -qF "$sentence" "$backend_log" || failed "the backend log does not hold the sentence"

# ---- A typed request is answered with the sentence --------------------------
# Zivo drops a request while its first load runs: Return is pressed again
# until the answer shows.
xdotool type --delay 30 "save a note buy oat milk"
answered() { /usr/bin/python3 "$here/conversation_lines.py" >"$work/conversation.txt" && grep -q '^Zivo' "$work/conversation.txt"; }
ask_again() { xdotool key Return; sleep 2; answered; }
wait_for 90 ask_again || failed "the typed request was not answered"
cat "$work/conversation.txt"
grep -qxF "Zivo: $sentence" "$work/conversation.txt" || failed "the answer is not the backend's sentence"
grep -q 'Try again in a moment' "$work/conversation.txt" && failed "the answer promises a moment"
connected() { names | grep -x >/dev/null 'Connected · tap to refresh'; }
connected && failed "the header says connected with a backend that cannot use its data"
if [ "$case_" = damaged ]; then
  header_says() { names | grep -x >/dev/null 'Data file damaged · see “API keys & background helper”'; }
  wait_for 30 header_says || failed "the header does not say the file is damaged"
fi

# ---- The keys card ----------------------------------------------------------
open_room Voice || failed "no Voice room to open"
wait_for 30 names --press "API keys & background helper" || failed "no keys section to open"
card_says() { names --visible | grep -xF >/dev/null "$sentence"; }
wait_for 30 card_says || failed "the keys card does not show the sentence"
shot card
move_offered() { names --visible | grep -x >/dev/null 'Move it aside and \(start fresh\|keep what can be read\)'; }

if [ "$case_" = read-only ]; then
  move_offered && failed "the keys card offers to move a file in a folder that cannot be written"
  echo "read-only: the sentence in the answer, the log and the card; nothing to move"
  exit 0
fi

move_offered || failed "the keys card offers no \"Move it aside and keep what can be read\""
names --press "Move it aside and keep what can be read" || failed "the button could not be pressed"
moved() { [ -z "$(version_field message | tr -d '"')" ] && ls "$data"/zivo.sqlite3.damaged-* >/dev/null 2>&1; }
wait_for 60 moved || failed "the file was not moved aside"
aside="$(ls "$data"/zivo.sqlite3.damaged-* | head -n 1)"
[ "$(sha256sum <"$aside")" = "$damaged_sum" ] || failed "the file moved aside is not the old one"
wait_for 60 connected || failed "the header is not connected after the move"
said_kept() {
  names --visible | grep -F >/dev/null \
    "Zivo moved the damaged file to $aside and kept what could still be read: $readable notes"
}
wait_for 30 said_kept || failed "the keys card does not say the $readable notes still readable were kept"
served="$(curl -fsS --max-time 2 "$ZIVO_TEST_BACKEND_BASE/state" |
  /usr/bin/python3 -c 'import json, sys; print(len(json.load(sys.stdin)["notes"]))')"
[ "$served" = "$readable" ] || failed "the backend serves $served notes, not the $readable still readable"
shot moved

open_room Home || failed "no Home room to open"
sleep 1
xdotool type --delay 30 "save a note buy oat milk"
xdotool key Return
stored() { curl -fsS --max-time 2 "$ZIVO_TEST_BACKEND_BASE/state" 2>/dev/null | grep >/dev/null 'oat milk'; }
stored_again() { stored || { xdotool key Return; sleep 2; stored; }; }
wait_for 60 stored_again || failed "a note typed after the move was not stored"
[ "$(sha256sum <"$aside")" = "$damaged_sum" ] || failed "the file moved aside changed"
echo "damaged: the sentence in the answer, the log, the header and the card; moved aside to $aside, $readable of 40 notes kept, a fresh file takes notes"

if [ -n "$shots" ]; then
  mkdir -p "$shots"
  cp "$work"/*.png "$shots/"
fi
