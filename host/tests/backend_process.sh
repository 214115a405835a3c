# Sourced by the whole-program tests that follow Zivo's backend process on
# the port in ZIVO_TEST_BACKEND_BASE:
#   stat_of PID              the process's state and what follows, from the kernel
#   running PID              whether it runs: until it has ended, also while no
#                            parent has collected it yet
#   parent_of PID            its parent's id
#   backend_pid              the id the backend answering /version gives
#   answers_other_than PID   whether a backend other than PID answers

stat_of() { sed -E 's/.*\) //' "/proc/$1/stat" 2>/dev/null; }
running() { local stat; stat="$(stat_of "$1")" && [ -n "$stat" ] && [ "${stat%% *}" != Z ]; }
parent_of() { stat_of "$1" | cut -d' ' -f2; }
backend_pid() {
  curl -fsS --max-time 1 "$ZIVO_TEST_BACKEND_BASE/version" 2>/dev/null |
    /usr/bin/python3 -c 'import json, sys; print(json.load(sys.stdin)["pid"])' 2>/dev/null
}
answers_other_than() { local pid; pid="$(backend_pid)" && [ "$pid" != "$1" ]; }
