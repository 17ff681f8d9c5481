#!/usr/bin/env bash
# Makes examples/history/torvelin.txt: the log of a season of evenings on
# examples/game, written by the program itself, run after run, as a player's
# lap times fall and the opponents answer. Each run's two dated headers are
# then set to that evening's date and time, since the runs themselves all
# happen now; one evening ends at the last half second of the day, which the
# report's clock writes as 24:00:00. A note typed into the log comes half way.
# Usage: scripts/make-sample-history.sh [PROGRAM]   (default: build/release/torvelin, built when missing)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$("$root/scripts/release-program.sh")}")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/game"
cp -r "$root/examples/game/tracks" "$work/game/"  # the record files alone, no log left there
cd "$work/game"

# The same season every time: a linear congruential sequence, not $RANDOM.
seed=20260307
# `roll N` leaves a number from 0 to N - 1 in $rolled; in this shell, not a
# subshell, so that the sequence goes on.
roll() { seed=$(( (seed * 1103515245 + 12345) % 2147483648 )); rolled=$(( seed / 65536 % $1 )); }
field() { sed -n "s/^$2 \(.*\)\r$/\1/p" "$1"; }
set_field() { sed -i "s/^$2 .*/$2 $3\r/" "$1"; }
opponents=(Mark_Shepard Bobby_Gordy Terry_Irvine Ernie_Elliston Jeff_Earnhart Ken_Hamel Ward_Petterson)

day=$(date -u -d 2026-03-07 +%s)
for evening in $(seq 1 24); do
  for records in tracks/*/records.txt; do
    # Now and then the player finds a tenth, and an opponent a little less.
    roll 10
    if [ "$rolled" -lt 3 ]; then
      roll 160
      set_field "$records" PLRTM $(( $(field "$records" PLRTM) - 40 - rolled ))
    fi
    roll 10
    if [ "$rolled" -lt 1 ]; then
      roll 60
      set_field "$records" OPPTM $(( $(field "$records" OPPTM) - 20 - rolled ))
      roll ${#opponents[@]}
      set_field "$records" OPPNM "${opponents[$rolled]}"
    fi
  done
  # Half way through the season the player beats the track record of
  # Bristol and writes it into the file by hand, as the game does not.
  if [ "$evening" -eq 12 ]; then
    record=$(( $(field tracks/bristol/records.txt TRKTM) - 35 ))
    set_field tracks/bristol/records.txt PLRTM "$record"
    set_field tracks/bristol/records.txt TRKNM Player_One
    set_field tracks/bristol/records.txt TRKTM "$record"
    printf 'Beat Ruddock at Bristol tonight!\r\n' >> torvelin.txt
  fi
  before=$( [ -f torvelin.txt ] && wc -l < torvelin.txt || echo 0)
  printf '\n\n\n' | "$program" > /dev/null
  roll 4
  hours=$(( 19 + rolled ))
  roll 3600
  when=$(( day + (evening - 1) * 5 * 86400 + hours * 3600 + rolled ))
  stamp=$(date -u -d "@$when" '+%m-%d-%Y %H:%M:%S')
  [ "$evening" -eq 20 ] && stamp="$(date -u -d "@$when" '+%m-%d-%Y') 24:00:00"
  sed -i "$((before + 1)),\$ s/as of [0-9]\{2\}-[0-9]\{2\}-[0-9]\{4\} [0-9:]\{8\}/as of $stamp/" torvelin.txt
done
mkdir -p "$root/examples/history"
cp torvelin.txt "$root/examples/history/torvelin.txt"
wc -l "$root/examples/history/torvelin.txt"
