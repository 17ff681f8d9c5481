#!/usr/bin/env bash
# Times --league over leagues of 20 and 1,000 players, each as a folder of
# game folders and as a folder of zips, and gives the peak memory: every
# player a game of sixteen record files of their own invented name and lap
# times, the zips each holding the game in a folder of its own beside forty
# other files, as a friend zips a whole game. Made in a scratch directory
# under /tmp and deleted at the end; the files are read from the page cache,
# warmed first. The aims: 20 players within 20 ms, 1,000 within 1 s and
# 32 MiB.
# Usage: bench/league-figures.sh [PROGRAM] (default: build/release/torvelin)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/release/torvelin}
[ -x "$program" ] || { echo "build first: cmake --preset release && cmake --build --preset release" >&2; exit 1; }
program=$(realpath "$program")

work=$(mktemp -d /tmp/torvelin-league-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
python3 - <<'PYTHON'
import os, zipfile
tracks = ["atlanta", "bristol", "chrltte", "darlingt", "dover", "mrtnsvil", "michigan", "nwenglnd",
          "rocking", "wilkes", "phoenix", "pocono", "richmond", "searspt", "taladega", "watglen"]
def records(player, track):
    lap = 28000 + (player * 7919 + track * 104729) % 9000
    return (f"TRKNM Ida_Record\r\nTRKTM 27000\r\nPLRNM Driver_{player:04d}\r\nPLRTM {lap}\r\n"
            f"RACES 12\r\nWINS  1\r\nPOLES 2\r\nOPPTM 30500\r\nOPPNM Otto_Opponent\r\n").encode()
for players in (20, 1000):
    for player in range(players):
        game = f"folders-{players}/driver-{player:04d}"
        with zipfile.ZipFile(f"zips-{players}.zip.tmp", "w", zipfile.ZIP_DEFLATED) as archive:
            for t, track in enumerate(tracks):
                os.makedirs(f"{game}/tracks/{track}", exist_ok=True)
                data = records(player, t)
                with open(f"{game}/tracks/{track}/records.txt", "wb") as out:
                    out.write(data)
                archive.writestr(f"Game/tracks/{track}/records.txt", data)
            for other in range(40):
                archive.writestr(f"Game/data/file{other:02d}.dat", bytes(range(256)) * 4)
        os.makedirs(f"zips-{players}", exist_ok=True)
        os.replace(f"zips-{players}.zip.tmp", f"zips-{players}/driver-{player:04d}.zip")
PYTHON
cat folders-*/*/tracks/*/records.txt zips-*/*.zip > /dev/null

measure() {  # label, league folder: the best of five runs, and the peak memory
  local best="" peak=0 seconds kib
  for _ in 1 2 3 4 5; do
    /usr/bin/time -f '%e %M' -o times.txt "$program" --league "$2" > /dev/null 2> /dev/null
    read -r seconds kib < times.txt
    if [ -z "$best" ] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$seconds; fi
    [ "$kib" -gt "$peak" ] && peak=$kib
  done
  echo "$1: best of 5 ${best} s, peak RSS ${peak} KiB"
}
for players in 20 1000; do
  measure "$players players, folders" "folders-$players"
  measure "$players players, zips" "zips-$players"
done
# hyperfine's means, where it is there: finer than the 10 ms of time(1).
if command -v hyperfine > /dev/null; then
  hyperfine -N --warmup 2 --runs 20 --style basic \
    "$program --league folders-20" "$program --league zips-20" \
    "$program --league folders-1000" "$program --league zips-1000" \
    2> /dev/null | grep -E "^Benchmark|Time \(mean" || true
fi
