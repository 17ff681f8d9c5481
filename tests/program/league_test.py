#!/usr/bin/python3
# --league as an organiser runs it, from one table of leagues: ties in a
# track and in the standings, a missing track, shared names, broken record
# files, names of any byte, zips good and hostile, and wrong folders. Each
# league's text, CSV and JSON are read back, CSV and JSON by strict readers,
# and nothing is ever written beside the players' files.
# The Windows program runs under the emulator given: its lines end in CR LF,
# its paths have backslashes and its CSV to a pipe begins with the
# byte-order mark, which are read as the Linux program's for the checks.
# Usage: league_test.py PROGRAM [EMULATOR]
import csv
import io
import json
import os
import re
import struct
import subprocess
import sys
import tempfile
import zipfile
from decimal import Decimal

PROGRAM = None  # the program under test, with its emulator, from the command line
WINDOWS = False
TRACKS = ["atlanta", "bristol", "chrltte", "darlingt", "dover", "mrtnsvil", "michigan", "nwenglnd",
          "rocking", "wilkes", "phoenix", "pocono", "richmond", "searspt", "taladega", "watglen"]
TRACK_NAMES = ["Atlanta Motor Speedway", "Bristol International Raceway", "Charlotte Motor Speedway",
               "Darlington Raceway", "Dover International Speedway", "Martinsville Speedway",
               "Michigan International", "New Hampshire International", "North Carolina Motor Speedway",
               "North Wilkesboro Speedway", "Phoenix International", "Pocono Raceway",
               "Richmond International Raceway", "Sears Point Raceway", "Talladega Superspeedway",
               "Watkins Glen International"]
failures = []


def record_file(name, lap_time):
    lines = [b"TRKNM Ida_Record", b"TRKTM 29000", b"PLRNM " + name, b"PLRTM " + lap_time,
             b"RACES 3", b"WINS  0", b"POLES 0", b"OPPTM 30500", b"OPPNM Otto_Opponent"]
    return b"\r\n".join(lines) + b"\r\n"


def game_files(name, times=None, missing=(), prefix=""):
    """The game's record files as {path: bytes}; `times` maps a track to its lap time."""
    times = times or {}
    files = {}
    for track in TRACKS:
        if track in missing:
            continue
        files[f"{prefix}tracks/{track}/records.txt"] = record_file(name, times.get(track, times.get("*", b"31000")))
    return files


def write_files(root, files):
    for path, data in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as out:
            out.write(data)


def write_zip(path, files):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in files.items():
            archive.writestr(name, data)


def as_on_linux(data):
    """The Windows program's output as the Linux program's: LF line ends,
    no byte-order mark."""
    if not WINDOWS:
        return data
    return data.removeprefix(b"\xef\xbb\xbf").replace(b"\r\n", b"\n")


def run(work, *arguments):
    result = subprocess.run([*PROGRAM, "--league", *arguments], cwd=work, capture_output=True, timeout=120,
                            stdin=subprocess.DEVNULL)
    errors = as_on_linux(result.stderr).decode("utf-8", "replace")
    if WINDOWS:
        errors = errors.replace("\\", "/")
    csv_form = "csv" in arguments
    return result.returncode, result.stdout if csv_form else as_on_linux(result.stdout), errors


def snapshot(root):
    seen = []
    for folder, folders, names in os.walk(root):
        for name in folders + names:
            path = os.path.join(folder, name)
            seen.append((path, os.lstat(path).st_size, os.lstat(path).st_mtime_ns))
    return sorted(seen)


def check(scenario, condition, message):
    if not condition:
        failures.append(f"FAIL [{scenario}]: {message}")


def strict_json(data):
    def refuse(constant):
        raise ValueError(f"not JSON: {constant}")
    return json.loads(data.decode("utf-8"), parse_constant=refuse)


def strict_csv(data):
    text = data.decode("utf-8")
    check("csv", all(line.endswith("\r") for line in text.split("\n")[:-1]), "CSV lines end in CR LF")
    rows = list(csv.reader(io.StringIO(text, newline=""), strict=True))
    header = rows[0]
    check("csv", header == ["track", "place", "player", "folder", "lap_time", "mph", "gap_mph", "gap_seconds",
                            "no_time"], f"CSV header {header}")
    return [dict(zip(header, row)) for row in rows[1:]]


def row_of(rows, track, player):
    found = [row for row in rows if row["track"] == track and row["player"] == player]
    return found[0] if len(found) == 1 else None


def standings(text):
    """The standings' rows: (place, player, won, places, times)."""
    block = text.split("\n\n")[1]
    rows = []
    for line in block.splitlines()[1:]:
        match = re.fullmatch(r" +(\d+)  (.*?) +(\d+) +(\d+) +(\d+)", line)
        if match:
            rows.append((int(match[1]), match[2], int(match[3]), int(match[4]), int(match[5])))
    return rows


def check_forms(scenario, work, arguments, expect):
    """Runs the league in every form and checks what `expect` asks of each."""
    before = snapshot(work)
    status, text, errors = run(work, *arguments)
    check(scenario, status == 0, f"exit status {status}: {errors}")
    text = text.decode("utf-8")
    wide = [line for line in text.splitlines() if len(line) > 80]
    check(scenario, not wide, f"a text line is wider than 80 columns: {wide[:1]}")
    check(scenario, not re.search(r"[\x00-\x09\x0b-\x1f\x7f]", text), "a raw control byte in the text")
    status, csv_bytes, _ = run(work, "--format", "csv", *arguments)
    if WINDOWS:
        check(scenario, csv_bytes.startswith(b"\xef\xbb\xbf"), "the Windows program's CSV has no byte-order mark")
        csv_bytes = csv_bytes.removeprefix(b"\xef\xbb\xbf")
    check(scenario, status == 0, f"--format csv: exit status {status}")
    status, json_bytes, _ = run(work, "--format", "json", *arguments)
    check(scenario, status == 0, f"--format json: exit status {status}")
    check(scenario, snapshot(work) == before, "the league wrote beside the players' files")
    rows, objects = strict_csv(csv_bytes), strict_json(json_bytes)
    check(scenario, len(rows) == len(objects) == 16 * expect["players"],
          f"{len(rows)} CSV rows and {len(objects)} JSON objects for {expect['players']} players")
    for track, player, place, mph, gap_mph, gap_seconds in expect.get("rows", []):
        row = row_of(rows, track, player)
        check(scenario, row is not None, f"no CSV row of {player} at {track}")
        if row:
            got = (row["place"], row["mph"], row["gap_mph"], row["gap_seconds"])
            check(scenario, got == (place, mph, gap_mph, gap_seconds), f"CSV row of {player} at {track}: {got}")
        matching = [o for o in objects if o["track"] == track and o["player"] == player]
        check(scenario, len(matching) == 1, f"no single JSON object of {player} at {track}")
        if matching:
            obj = matching[0]
            want = (int(place) if place else None, Decimal(mph) if mph else None,
                    Decimal(gap_mph) if gap_mph else None, Decimal(gap_seconds) if gap_seconds else None)
            got = (obj["place"], None if obj["mph"] is None else Decimal(str(obj["mph"])),
                   None if obj["gap_mph"] is None else Decimal(str(obj["gap_mph"])),
                   None if obj["gap_seconds"] is None else Decimal(str(obj["gap_seconds"])))
            check(scenario, got == want, f"JSON object of {player} at {track}: {got}")
    if "standings" in expect:
        check(scenario, standings(text) == expect["standings"], f"standings {standings(text)}")
    for pattern in expect.get("text", []):
        check(scenario, re.search(pattern, text, re.M), f"the text has no {pattern!r}")
    for pattern in expect.get("errors", []):
        check(scenario, re.search(pattern, errors, re.M), f"standard error has no {pattern!r}: {errors}")
    for field, player, value in expect.get("csv_cells", []):
        cells = [row[field] for row in rows if row["player"] == player]
        check(scenario, cells and all(cell == value for cell in cells), f"CSV {field} of {player}: {cells[:1]}")
    return text, errors


# The league of the first scenarios: two players tie at Atlanta, two share
# the game's default name, one misses Bristol's file and one has a lap time
# that gives no speed at Dover, so that two players tie in the standings.
def ties_league(root):
    write_files(f"{root}/alma", game_files(b"Alma_Example", {"*": b"30000"}))
    write_files(f"{root}/bruno", game_files(b"Bruno_Sample", {"*": b"29000", "atlanta": b"30000"}))
    write_files(f"{root}/p1a", game_files(b"Player_One"))
    write_files(f"{root}/p1b", game_files(b"Player_One", missing=["bristol"]))
    os.makedirs(f"{root}/p1b/tracks/bristol")
    write_files(f"{root}/cleo", game_files(b"Cleo_Invented", {"dover": b"abc"}))


ATLANTA, BRISTOL, DOVER = TRACK_NAMES[0], TRACK_NAMES[1], TRACK_NAMES[4]
TIES = {
    "players": 5,
    # Bruno wins every track, sharing Atlanta with Alma; Cleo has no time at
    # Dover, one place behind its last (3), and so ties with p1b, who has
    # none at Bristol.
    "standings": [(1, "Bruno Sample", 16, 16, 16), (2, "Alma Example", 1, 31, 16),
                  (3, "Player One (p1a)", 0, 48, 16), (4, "Cleo Invented", 0, 49, 15),
                  (4, "Player One (p1b)", 0, 49, 15)],
    "rows": [(ATLANTA, "Alma Example", "1", "186.8306", "0", "0.000"),
             (ATLANTA, "Bruno Sample", "1", "186.8306", "0", "0.000"),
             (ATLANTA, "Player One (p1a)", "3", "180.8038", "-6.0268", "1.000"),
             (BRISTOL, "Player One (p1b)", "", "", "", ""),
             (BRISTOL, "Alma Example", "2", "67.36002", "-2.32276", "1.000"),
             (DOVER, "Cleo Invented", "", "", "", "")],
    "text": [r"^     -  Player One \(p1b\) +File not found \(--explain 0201:0103\)$",
             r"^     3  Player One \(p1a\) +31000 +180\.8038 +-6\.0268 +\+1\.000$"],
    "errors": [r"^torvelin: (league/)?p1b/tracks/bristol/records\.txt: File not found; see torvelin --explain 0201:0103$",
               r"^torvelin: (league/)?cleo/tracks/dover/records\.txt: Division by zero; see torvelin --explain 0207:[0-9A-F]{4}$"],
}


def names_of_any_byte(root):
    write_files(f"{root}/formula", game_files(b"=1+1"))
    write_files(f"{root}/digits", game_files(b"0012"))
    write_files(f"{root}/controls", game_files(b"\x1b[31mEvil\x07\x82", {"*": b"30000"}))


NAMES = {
    "players": 3,
    "text": [r"^     1  ←\[31mEvil•é ", r"^     2  0012 "],
    "csv_cells": [("player", "'=1+1", "'=1+1"), ("player", "0012", "0012")],
    "rows": [(ATLANTA, "←[31mEvil•é", "1", "186.8306", "0", "0.000")],
}


def zips(root):
    """A league folder of zips, one good one in a folder of its own and in
    upper case, the others hostile; and one folder beside them."""
    write_files(f"{root}/alma", game_files(b"Alma_Example", {"*": b"30000"}))
    dora = game_files(b"Dora_Zipped", {"*": b"29500"}, prefix="Dora Game/")
    write_zip(f"{root}/dora.zip", {k.replace("tracks/", "TRACKS/").replace("records.txt", "RECORDS.TXT"): v
                                   for k, v in dora.items()})
    good = game_files(b"Hostile_Friend")
    write_zip(f"{root}/climb.zip", {**good, "../../evil/records.txt": b"x"})
    write_zip(f"{root}/absolute.zip", {**good, "/tmp/evil.txt": b"x"})
    with zipfile.ZipFile(f"{root}/link.zip", "w") as archive:
        for name, data in good.items():
            archive.writestr(name, data)
        link = zipfile.ZipInfo("tracks/notes")
        link.create_system = 3
        link.external_attr = 0o120777 << 16
        archive.writestr(link, "/etc/passwd")
    write_zip(f"{root}/many.zip", {**good, **{f"junk/{i}.txt": b"" for i in range(4097)}})
    write_zip(f"{root}/large.zip", {**good, "tracks/bristol/records.txt": record_file(b"Large", b"31000") + b"\0" * 70000})
    # Bombs: a record file that unpacks to 50 MB, and one whose zip says it
    # unpacks to 150 bytes.
    bomb = record_file(b"Bomb", b"31000") + b"\0" * 50_000_000
    write_zip(f"{root}/bomb.zip", {**good, "tracks/dover/records.txt": bomb})
    write_zip(f"{root}/liar.zip", {**good, "tracks/dover/records.txt": bomb})
    with open(f"{root}/liar.zip", "r+b") as file:
        data = bytearray(file.read())
        for signature, size_at in ((b"PK\x03\x04", 22), (b"PK\x01\x02", 24)):
            at = 0
            while (at := data.find(signature, at)) >= 0:
                if struct.unpack_from("<I", data, at + size_at)[0] == len(bomb):
                    struct.pack_into("<I", data, at + size_at, 150)
                at += 4
        file.seek(0)
        file.write(data)
    with open(f"{root}/damaged.zip", "wb") as file:
        file.write(b"PK\x03\x04 this is no zip at all" * 10)
    with zipfile.ZipFile(f"{root}/crc.zip", "w", zipfile.ZIP_STORED) as archive:
        for name, data in good.items():
            archive.writestr(name, data)
    with open(f"{root}/crc.zip", "r+b") as file:
        data = bytearray(file.read())
        at = data.find(b"PLRNM Hostile")
        data[at + 6] ^= 0x20
        file.seek(0)
        file.write(data)
    write_zip(f"{root}/two.zip", {**game_files(b"One", prefix="a/"), **game_files(b"Two", prefix="b/")})
    write_zip(f"{root}/nogame.zip", {"readme.txt": b"hello", "saves/one.sav": b""})


ZIPS = {
    "players": 13,
    "rows": [(ATLANTA, "Dora Zipped", "1", "189.9973", "0", "0.000"),
             (ATLANTA, "Alma Example", "2", "186.8306", "-3.1667", "0.500"),
             (ATLANTA, "(climb.zip)", "", "", "", "")],
    "errors": [r"^torvelin: league/climb\.zip: its entry '\.\./\.\./evil/records\.txt' climbs out of the zip's folder: refused$",
               r"^torvelin: league/absolute\.zip: its entry '/tmp/evil\.txt' has an absolute path: refused$",
               r"^torvelin: league/link\.zip: its entry 'tracks/notes' is a link: refused$",
               r"^torvelin: league/many\.zip: it holds 4097 entries, more than a game's folder \(4096 at most\): refused$",
               r"^torvelin: league/large\.zip: its record file 'tracks/bristol/records\.txt' unpacks to 70[0-9]{3} bytes, more than a record file holds \(65536 at most\): refused$",
               r"^torvelin: league/bomb\.zip: its record file 'tracks/dover/records\.txt' unpacks to 50000[0-9]{3} bytes, more than a record file holds \(65536 at most\): refused$",
               r"^torvelin: league/liar\.zip: its entry 'tracks/dover/records\.txt' is damaged: refused$",
               r"^torvelin: league/damaged\.zip: it is no zip, or a damaged one: refused$",
               r"^torvelin: league/crc\.zip: its entry 'tracks/[a-z]+/records\.txt' is damaged: refused$",
               r"^torvelin: league/two\.zip: it holds 2 games, in 'a', 'b': give each game a zip of its own$",
               r"^torvelin: league/nogame\.zip: it holds no TRACKS folder, but readme\.txt, saves/: a game's zip holds its TRACKS folder$"],
    "text": [r"^     -  \(bomb\.zip\) +its record file 'tracks/dover/records\.txt'"],
}


def wrong_folders(root):
    ties_league(f"{root}/league")
    write_files(f"{root}/notes", {"readme.txt": b"", "saves/one.sav": b""})
    os.makedirs(f"{root}/empty")


# Each: the DIRs given and the words on standard error.
GAME_WORDS = r"Give --league the game's folder, the one that holds TRACKS \(for a game played in DOSBox, the folder DOSBox mounts\), or its zip\.$"
WRONG = [
    (["league/alma", "notes"], r"^torvelin: 'notes' holds no TRACKS folder, but readme\.txt, saves\. " + GAME_WORDS),
    (["league/alma", "empty"], r"^torvelin: 'empty' is empty\. " + GAME_WORDS),
    (["league/alma/tracks/atlanta"], r"^torvelin: 'league/alma/tracks/atlanta' is one track's folder: it holds records\.txt\. " + GAME_WORDS),
    (["league/alma/tracks", "league/bruno"], r"^torvelin: 'league/alma/tracks' is the game's TRACKS folder\. " + GAME_WORDS),
    (["league", "league/alma"], r"^torvelin: 'league' holds 5 games, not one\. Give it alone, as a league's folder, or give each of its games\.$"),
    (["league/alma", "league/bruno", "./league/alma/"], r"^torvelin: 'league/alma' and '\./league/alma/' are the same game: give each player's game once\.$"),
    (["league/alma", "nowhere"], r"^torvelin: cannot read 'nowhere': no such folder or zip$"),
]


def main():
    global PROGRAM, WINDOWS
    PROGRAM = [*sys.argv[2:], os.path.realpath(sys.argv[1])]
    WINDOWS = len(sys.argv) > 2
    with tempfile.TemporaryDirectory() as work:
        ties_league(f"{work}/league")
        check_forms("a league folder", work, ["league"], TIES)
        check_forms("the players' folders", work, [f"league/{p}" for p in ("cleo", "alma", "p1b", "bruno", "p1a")], TIES)
        _, errors = run(work, "league")[1:]
        for address in set(re.findall(r"--explain ([0-9A-F]{4}:[0-9A-F]{4})", errors)):
            status = subprocess.run([*PROGRAM, "--explain", address], capture_output=True).returncode
            check("addresses", status == 0, f"--explain {address}: exit status {status}")
    with tempfile.TemporaryDirectory() as work:
        names_of_any_byte(f"{work}/league")
        check_forms("names of any byte", work, ["league"], NAMES)
    with tempfile.TemporaryDirectory() as work:
        zips(f"{work}/league")
        check_forms("zips good and hostile", work, ["league"], ZIPS)
    with tempfile.TemporaryDirectory() as work:
        wrong_folders(work)
        for arguments, words in WRONG:
            status, out, errors = run(work, *arguments)
            scenario = "wrong folders: " + " ".join(arguments)
            check(scenario, status == 1, f"exit status {status}")
            check(scenario, out == b"", f"standard output has {out[:200]!r}")
            check(scenario, re.search(words, errors, re.M), f"standard error has {errors!r}")
        status = subprocess.run([*PROGRAM, "--league"], capture_output=True).returncode
        check("no DIR", status == 2, f"--league alone: exit status {status}")
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
