#!/usr/bin/env bash
# The backend log stays bounded, with the whole program (the bundle, its
# backend as Zivo's child on a port of the test's own) under Xvfb on a data
# folder of its own:
#   - a backend.log left above its cap by an earlier run is rolled over when
#     the backend starts;
#   - after 10,000 requests with 4 kB paths (each answered 404, so logged)
#     backend.log and its one older file backend.log.1 are each under the
#     cap, there is no third file, each logged path is cut short, and the
#     backend still answers.
#   zivo_backend_log_cap.sh BUNDLED-ZIVO
set -euo pipefail

zivo="$1"
here="$(cd "$(dirname "$0")" && pwd)"
cap=$((1024 * 1024))

source "$here/../../testing/virtual_desktop/virtual_desktop.sh"
failed() {
  echo "log cap: $1" >&2
  ls -l "$logs" >&2 2>/dev/null || true
  echo "--- backend.log, its end" >&2; tail -c 2000 "$log" >&2 2>/dev/null || true
  echo "--- Zivo" >&2; grep -v 'zivo/window setShape\|setBuddyHitRect' "$work/zivo.log" | tail -n 60 >&2 || true
  exit 1
}

start_xvfb
port="$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
export ZIVO_TEST_BACKEND_BASE="http://127.0.0.1:$port" ZIVO_NO_PROMPT=1
source "$here/backend_process.sh"
logs="$HOME/.local/state/Zivo"
log="$logs/backend.log"
mkdir -p "$logs"
head -c $((5 * cap)) /dev/zero | tr '\0' 'x' >"$log"

"$zivo" >"$work/zivo.log" 2>&1 &
pids+=($!)
wait_for 90 backend_pid >/dev/null || failed "no backend answered on port $port"
size() { stat -c %s "$1"; }
[ "$(size "$log")" -lt "$cap" ] || failed "the log left at $(size "$log") bytes was not rolled over at start"
echo "at start the log of $((5 * cap)) bytes was rolled over"

/usr/bin/python3 - "$port" <<'PY' || failed "the requests did not all get their 404"
import http.client, sys
connection = http.client.HTTPConnection("127.0.0.1", int(sys.argv[1]), timeout=10)
for i in range(10000):
    connection.request("GET", "/missing/%05d/" % i + "p" * 4096)
    answer = connection.getresponse()
    answer.read()
    if answer.status != 404:
        sys.exit("request %d answered %d" % (i, answer.status))
PY
[ -n "$(backend_pid)" ] || failed "the backend no longer answers"
for file in "$log" "$log.1"; do
  [ -f "$file" ] || failed "$file is missing"
  [ "$(size "$file")" -le "$cap" ] || failed "$file holds $(size "$file") bytes, over the cap of $cap"
done
[ ! -e "$log.2" ] || failed "a third log file was kept"
grep -q '/missing/09999/' "$log" || failed "the last request is not in the log"
longest="$(awk '{ if (length($0) > n) n = length($0) } END { print n }' "$log")"
[ "$longest" -lt 400 ] || failed "a logged line is $longest characters long"
echo "after 10,000 long requests: backend.log $(size "$log") and backend.log.1 $(size "$log.1") bytes, lines up to $longest characters"
