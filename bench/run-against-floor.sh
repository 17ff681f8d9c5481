#!/usr/bin/env bash
# What a full redirected run costs beside its floor (bench/floor/floor.c: the
# same file-system work and nothing else), its syscalls, and a run against a
# 1 GiB log beside one against an empty log.
# Usage: [TORVELIN_PROGRAM=build] [TORVELIN_BEFORE=build] bench/run-against-floor.sh [pairs] [runs-per-sample]
# (build the bench preset first: cmake --preset bench && cmake --build --preset bench)
#
# Each sample times `runs` process runs in a row; the two programs' samples
# are taken in pairs, alternating which goes first, and the figures are
# medians over the pairs. hyperfine, when present, gives a cross-check with
# the shell's start-up subtracted.
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
program=${TORVELIN_PROGRAM:-$root/build/bench/torvelin}  # another build of it may be compared
before=${TORVELIN_BEFORE:-}  # a build from before a change, timed beside the program
floor=$root/build/bench/bench/torvelin_floor
pairs=${1:-31}
runs=${2:-20}
for binary in "$program" "$floor" ${before:+"$before"}; do
  [ -x "$binary" ] || { echo "build first: cmake --preset bench && cmake --build --preset bench" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Both programs run from copies, as installed programs would: the program
# straight from the linker was seen to start 0.1 to 0.2 ms more slowly than a
# byte-identical copy of it (Linux 6.18, ext4), which says nothing of the
# program.
mkdir "$work/bin"
cp "$program" "$work/bin/torvelin"
cp "$floor" "$work/bin/torvelin_floor"
program=$work/bin/torvelin
floor=$work/bin/torvelin_floor
# The sample's record files alone: a log left in examples/game is no part of it.
if [ -n "$before" ]; then cp "$before" "$work/bin/torvelin_before"; before=$work/bin/torvelin_before; fi
for arm in program floor big before; do mkdir "$work/$arm" && cp -r "$root/examples/game/tracks" "$work/$arm/"; done
printf '\n\n\n' > "$work/answers.txt"

# Microseconds per run over one sample, in game directory $1, the log
# emptied before each run when $2 is "empty".
sample() {
  local directory=$1 log=$2 binary=$3 start end i
  cd "$directory"
  start=$EPOCHREALTIME
  for ((i = 0; i < runs; i++)); do
    if [ "$log" = empty ]; then : > torvelin.txt; else : > scratch.txt; fi
    "$binary" < "$work/answers.txt" > /dev/null
  done
  end=$EPOCHREALTIME
  echo $(( (${end/./} - ${start/./}) / runs ))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Paired samples of two arms; prints "median-first median-second median-ratio".
paired() {
  local first=("$1" "$2" "$3") second=("$4" "$5" "$6") p a b
  : > "$work/a"; : > "$work/b"; : > "$work/r"
  for ((p = 0; p < pairs; p++)); do
    if ((p % 2 == 0)); then a=$(sample "${first[@]}"); b=$(sample "${second[@]}")
    else b=$(sample "${second[@]}"); a=$(sample "${first[@]}"); fi
    echo "$a" >> "$work/a"; echo "$b" >> "$work/b"
    awk -v a="$a" -v b="$b" 'BEGIN { printf "%.4f\n", b / a }' >> "$work/r"
  done
  echo "$(median < "$work/a") $(median < "$work/b") $(median < "$work/r")"
}

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(uname -sr)"
echo "samples: $pairs pairs of $runs process runs each; medians"
echo

# Warm the caches and check both programs complete a run.
sample "$work/program" empty "$program" > /dev/null
sample "$work/floor" empty "$floor" > /dev/null
read -r floor_us program_us ratio < <(paired "$work/floor" empty "$floor" "$work/program" empty "$program")
echo "wall time per run: floor ${floor_us} us, torvelin ${program_us} us, ratio ${ratio} (goal <= 1.10)"

if [ -n "$before" ]; then
  read -r before_us after_us change < <(paired "$work/before" empty "$before" "$work/program" empty "$program")
  echo "beside the build from before: before ${before_us} us, torvelin ${after_us} us, ratio ${change}"
fi

# Syscalls of one run each, on an empty log.
count_syscalls() {
  cd "$1"
  : > torvelin.txt
  strace -f -c -o "$work/strace-$2.txt" "$3" < "$work/answers.txt" > /dev/null
  awk '$NF == "total" { print $(NF - 1) ~ /^[0-9]+$/ && $(NF - 2) ~ /^[0-9]+$/ ? $(NF - 2) : $(NF - 1) }' "$work/strace-$2.txt"
}
program_calls=$(count_syscalls "$work/program" program "$program")
floor_calls=$(count_syscalls "$work/floor" floor "$floor")
echo "syscalls per run: torvelin ${program_calls} (goal <= 750), floor ${floor_calls}"
[ -z "$before" ] || echo "syscalls per run, the build from before: $(count_syscalls "$work/before" before "$before")"

# A 1 GiB log, sparse but for its last line; each run appends behind it.
cd "$work/big"
truncate -s 1073741824 torvelin.txt
printf 'the last line of an old log\r\n' >> torvelin.txt
read -r empty_us big_us big_ratio < <(paired "$work/program" empty "$program" "$work/big" grow "$program")
echo "against a 1 GiB log: ${big_us} us per run, against an empty log ${empty_us} us, ratio ${big_ratio} (goal <= 1.05)"
[ "$(stat -c %s "$work/big/torvelin.txt")" -gt 1073741824 ] || { echo "the big log was lost" >&2; exit 1; }

if command -v hyperfine > /dev/null; then
  echo
  echo "hyperfine cross-check (shell start-up subtracted), median:"
  cd "$work/program"
  hyperfine --style none --warmup 20 --runs 300 --export-csv "$work/hyperfine.csv" \
    --prepare ': > torvelin.txt' \
    -n floor "'$floor' < '$work/answers.txt' > /dev/null" \
    -n torvelin "'$program' < '$work/answers.txt' > /dev/null" > /dev/null 2>&1
  awk -F, 'NR > 1 { m[$1] = $4; printf "  %s %.0f us\n", $1, $4 * 1e6 } END { printf "  ratio %.3f\n", m["torvelin"] / m["floor"] }' \
    "$work/hyperfine.csv"
fi

echo
echo "where torvelin's syscalls go (strace -c -f):"
cat "$work/strace-program.txt"
