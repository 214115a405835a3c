#!/usr/bin/env bash
# Typing that arrives whole: under Xvfb with openbox, `zivo-hostctl mac`
# types each text of a table into a Tk, a GTK and a Qt entry (the focused
# role given), COUNT times each, and every time the entry holds exactly the
# text; Ctrl+A and the backward delete key empty it between texts. A failure
# is named with what arrived; the tally comes last.
#   typing_table.sh ZIVO-HOSTCTL ZIVO-TEST-TARGET [COUNT]
set -euo pipefail

hostctl="$1"
qt_target="$2"
count="${3:-20}"
here="$(cd "$(dirname "$0")" && pwd)"

source "$here/../../../../testing/virtual_desktop/virtual_desktop.sh"

start_xvfb
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for 20 managed || { echo "openbox did not start" >&2; cat "$work/openbox.log" >&2; exit 1; }

applications="$XDG_DATA_HOME/applications"
mkdir -p "$applications"
export XDG_DATA_DIRS="$XDG_DATA_HOME"
entry() {
  printf '[Desktop Entry]\nType=Application\nName=%s\nExec=%s\n%s' "$2" "$3" "${4:-}" >"$applications/$1.desktop"
}
entry org.example.TableTk "Table Tk" "zivo-table-tk" "StartupWMClass=ZivoTableTk"$'\n'
entry org.example.TableGtk "Table GTK" "zivo-table-gtk" "StartupWMClass=zivo-table-gtk"$'\n'
entry zivo-test-target "Zivo Test Target" "$qt_target"

/usr/bin/python3 "$here/entry_app.py" tk "$work/tk.txt" 2>"$work/tk.log" &
pids+=($!)
/usr/bin/python3 "$here/entry_app.py" gtk "$work/gtk.txt" 2>"$work/gtk.log" &
pids+=($!)
QT_QPA_PLATFORM=xcb "$qt_target" --out "$work/qt.txt" 2>"$work/qt.log" &
pids+=($!)

mac() { "$hostctl" mac --trust on --focused-role entry "$1"; }
json_text() { /usr/bin/python3 -c 'import json,sys; print(json.dumps(sys.argv[1]))' "$1"; }
holds() { [ "$(cat "$1" 2>/dev/null; echo .)" = "$2." ]; }

apps=("Table Tk:tk" "Table GTK:gtk" "Zivo Test Target:qt")
for app in "${apps[@]}"; do
  name="${app%%:*}"
  listed() { mac '{"kind": "running_apps"}' | grep -qF "$name"; }
  wait_for 30 listed || { echo "$name did not come up" >&2; cat "$work"/*.log >&2; exit 1; }
done

long=""
while [ "${#long}" -lt 500 ]; do long+="the quick brown fox jumps over the lazy dog, naïve café — “well” 42! "; done
long="${long:0:500}"
texts=(
  "hello all — ballooning coffee"
  "héllo wörld — ça va"
  "aa bb  cc   dd letters doubled: committee, bookkeeper, Mississippi"
  "dashes - – — and quotes ' \" ‘ ’ “ ” « »"
  "accents: àéîõü ÀÉÎÕÜ ñ ç ß ø å æ œ"
  "emoji 😀🎉👍 end"
  "$long"
)

failures=0
runs=0
for ((round = 1; round <= count; round++)); do
  for app in "${apps[@]}"; do
    name="${app%%:*}"
    out="$work/${app##*:}.txt"
    for text in "${texts[@]}"; do
      runs=$((runs + 1))
      answer="$(mac "{\"kind\": \"type_text\", \"text\": $(json_text "$text"), \"app_name\": \"$name\"}")"
      if ! grep -qF '"success": true' <<<"$answer"; then
        echo "round $round, $name: $answer" >&2
        failures=$((failures + 1))
      elif ! wait_for 10 holds "$out" "$text"; then
        echo "round $round, $name: typed \"$text\"" >&2
        echo "                 arrived \"$(cat "$out")\"" >&2
        failures=$((failures + 1))
      fi
      for key in "command a" "backspace"; do
        mac "{\"kind\": \"shortcut\", \"key\": \"$key\", \"app_name\": \"$name\"}" >/dev/null
      done
      wait_for 10 holds "$out" "" || { echo "round $round, $name: the entry was not emptied" >&2; exit 1; }
    done
  done
done
echo "$((runs - failures)) of $runs typed exactly"
[ "$failures" -eq 0 ]
