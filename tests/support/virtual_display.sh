# Sourced by the tests that need an X server of their own.
# start_virtual_display WORK WIDTH HEIGHT: starts Xvfb on whatever display
# number is free and exports DISPLAY; virtual_display_pid is the server.
# A server started with -displayfd takes no lock file, so another test's
# server may come and go on the same number: the server must answer with this
# one's own screen size (the width is made unique to this shell), or the start
# fails and may be tried again.
# stop_processes PID...: ends each, at last by force, and waits for it.

virtual_display_pid=""

stop_processes() {
  local pid
  for pid in "$@"; do
    [ -n "$pid" ] || continue
    kill "$pid" 2> /dev/null || true
    for _ in $(seq 30); do
      kill -0 "$pid" 2> /dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
  done
}

stop_virtual_display() {
  stop_processes "$virtual_display_pid"
  virtual_display_pid=""
}

start_virtual_display() {  # work width height
  local width=$(($2 + 8 * ($$ % 64))) number
  rm -f "$1/display"
  mkfifo "$1/display"
  Xvfb -displayfd 3 -screen 0 "${width}x$3x24" -nolisten tcp 3> "$1/display" > /dev/null 2> "$1/xvfb.log" &
  virtual_display_pid=$!
  read -r -t 10 number < "$1/display" || { echo "Xvfb did not start: $(cat "$1/xvfb.log")" >&2; return 1; }
  export DISPLAY=":$number"
  [ "$(timeout 5 xdotool getdisplaygeometry 2> /dev/null)" = "$width $3" ] ||
    { echo "display :$number is not the one just started" >&2; return 1; }
}
