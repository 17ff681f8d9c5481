# Sourced by the tests that need an X server of their own.
# start_virtual_display WORK WIDTH HEIGHT [LIFETIME]: starts Xvfb on a display
# number of its own and exports DISPLAY; virtual_display_pid is the server.
# The number is claimed by the server's own lock file, so servers side by
# side never share one; the server must then answer with this one's screen
# size (its width made unique to this shell), against a server started
# elsewhere without a lock file on the same number. A server lives LIFETIME
# seconds at the most (600 unless given), so that it outlives no test by
# long, even one whose runner killed it.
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

start_virtual_display() {  # work width height [lifetime]
  local number first=$((100 + $$ % 400)) width=$(($2 + $$ % 64))
  for number in $(seq "$first" $((first + 40))); do
    [ -e "/tmp/.X$number-lock" ] && continue
    timeout "${4:-600}" Xvfb ":$number" -screen 0 "${width}x$3x24" -nolisten tcp > "$1/xvfb.log" 2>&1 &
    virtual_display_pid=$!
    for _ in $(seq 100); do
      kill -0 "$virtual_display_pid" 2> /dev/null || break  # another took the number first
      if [ -S "/tmp/.X11-unix/X$number" ] &&
         [ "$(DISPLAY=":$number" timeout 5 xdotool getdisplaygeometry 2> /dev/null)" = "$width $3" ]; then
        export DISPLAY=":$number"
        return 0
      fi
      sleep 0.1
    done
    stop_virtual_display
  done
  echo "Xvfb did not start: $(cat "$1/xvfb.log")" >&2
  return 1
}
