# shellcheck shell=bash
# Sourced by shell_test.sh: the waits every shell test shares. A test waits
# for a condition, a bounded time, and never trusts a sleep; a condition
# that does not come fails the test, saying what it waited for.
# wait_until SECONDS WHAT COMMAND...: runs COMMAND every 0.05 s until it
#   succeeds; after SECONDS, fails with "timed out after SECONDS s: WHAT".
# lines_in FILE: how many whole lines FILE holds (0 where it is missing);
#   a line counts once its line end is written.
# wait_for_lines FILE COUNT [SECONDS]: until FILE holds COUNT whole lines.
# wait_for_reports FILE COUNT LINES-EACH [SECONDS]: until FILE holds COUNT
#   whole reports of LINES-EACH lines each. A report is written in many
#   pieces, so its first line says nothing of its last: only the line count
#   does.
# waiting_for_input PID: the process sleeps in a wait for input (poll or
#   select), not in a timed pause nor at work; Linux's /proc tells.
# wait_for_input_wait PID [SECONDS]: until it does. A program may throw away
#   the keys typed before its key wait begins; a key sent once it waits is
#   the wait's own.

# Runs the command until it succeeds, for at most `seconds`; false when
# it never did.
waits_poll() {  # seconds, command...
  local deadline=$(($(date +%s%N) + $1 * 1000000000))
  shift
  until "$@"; do
    [ "$(date +%s%N)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

wait_until() {  # seconds, what, command...
  local seconds=$1 what=$2
  shift 2
  waits_poll "$seconds" "$@" || fail "timed out after $seconds s: $what"
}

lines_in() {  # file
  if [ -f "$1" ]; then wc -l < "$1"; else echo 0; fi
}

holds_lines() {  # file, count
  [ "$(lines_in "$1")" -ge "$2" ]
}

wait_for_lines() {  # file, count, seconds
  waits_poll "${3:-30}" holds_lines "$1" "$2" ||
    fail "timed out after ${3:-30} s: $1 holds $(lines_in "$1") lines, not $2"
}

wait_for_reports() {  # file, count, lines each, seconds
  waits_poll "${4:-30}" holds_lines "$1" $(($2 * $3)) ||
    fail "timed out after ${4:-30} s: $1 holds $(lines_in "$1") lines, not $2 whole reports of $3"
}

waiting_for_input() {  # pid
  local state
  state=$(cut -d' ' -f3 "/proc/$1/stat" 2> /dev/null) || return 1
  [ "$state" = S ] || return 1
  case $(cat "/proc/$1/wchan" 2> /dev/null) in
    do_sys_poll | do_select | core_sys_select | do_epoll_wait | ep_poll) return 0 ;;
  esac
  return 1
}

wait_for_input_wait() {  # pid, seconds
  wait_until "${2:-30}" "process $1 to wait for input" waiting_for_input "$1"
}
