#!/usr/bin/python3
# --format xlsx for --records, --history and --league, read back by a
# second reader (openpyxl): each sheet's cells, their types and values
# against the program's own CSV, names and lap times as text (never a
# number, never a formula), speeds as numbers shown with the report's
# digits, dates and times as dates, the header frozen and filtered, the
# columns as wide as their contents, the history's charts; a terminal
# refused; and no file left behind.
# The Windows program runs under the emulator given; its temporary files are
# the emulator's, and a terminal is no console there, so those two checks
# are the Linux program's alone.
# Usage: workbook_test.py PROGRAM [EMULATOR]
import csv
import datetime
import io
import os
import pty
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

try:
    import openpyxl
except ImportError:
    print("SKIPPED: python3-openpyxl is missing (scripts/install-deps.sh installs it); this test did not run",
          file=sys.stderr)
    sys.exit(77)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import league_test  # noqa: E402  the fixtures of the league's test

PROGRAM = [*sys.argv[2:], os.path.realpath(sys.argv[1])]
WINDOWS = len(sys.argv) > 2
HISTORY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples", "history")
failures = []


def check(scenario, condition, message):
    if not condition:
        failures.append(f"FAIL [{scenario}]: {message}")


def run(work, env, *arguments):
    result = subprocess.run([*PROGRAM, *arguments], cwd=work, capture_output=True, timeout=120,
                            stdin=subprocess.DEVNULL, env=env)
    return result.returncode, result.stdout, result.stderr.decode("utf-8", "replace")


def csv_rows(data):
    return list(csv.DictReader(io.StringIO(data.decode("utf-8").removeprefix("\ufeff"), newline="")))


def decimals(printed):
    mantissa = printed.lstrip("+-").split("E")[0]
    return len(mantissa.split(".")[1]) if "." in mantissa else 0


def check_speed(scenario, cell, printed):
    """A number cell whose format shows the printed digits."""
    check(scenario, cell.data_type == "n" and cell.value == float(printed.lstrip("+")),
          f"{cell.coordinate}: {cell.value!r} ({cell.data_type}) for {printed}")
    shown = cell.number_format.split(";")[0]
    check(scenario, (len(shown.split(".")[1].split("E")[0]) if "." in shown else 0) == decimals(printed),
          f"{cell.coordinate}: format {cell.number_format} for {printed}")


def check_text(scenario, cell, text):
    check(scenario, cell.data_type == "s" and cell.value == text,
          f"{cell.coordinate}: {cell.value!r} ({cell.data_type}), not the text {text!r}")


def check_sheet_layout(scenario, sheet, rows):
    check(scenario, sheet.freeze_panes == "A2", f"{sheet.title}: frozen at {sheet.freeze_panes}")
    last = openpyxl.utils.get_column_letter(sheet.max_column)
    check(scenario, sheet.auto_filter.ref == f"A1:{last}{max(rows, 1) + 1}",
          f"{sheet.title}: filter {sheet.auto_filter.ref} for {rows} rows")
    for column in range(1, sheet.max_column + 1):
        letter = openpyxl.utils.get_column_letter(column)
        cells = [c for c in sheet[letter] if c.value is not None]
        # Text as long as it is, and numbers and dates at least as long as
        # their shortest form; the header's filter button takes three more.
        texts = max(len(c.value) for c in cells if c.data_type == "s")
        widest = max([texts + 3] + [10 if c.is_date else len(str(c.value)) for c in cells if c.data_type != "s"])
        width = sheet.column_dimensions[letter].width
        check(scenario, texts <= width <= widest + 6, f"{sheet.title}!{letter}: width {width} for {texts}-{widest}")


def check_no_formula(scenario, path):
    with zipfile.ZipFile(path) as workbook:
        for name in workbook.namelist():
            if name.startswith("xl/worksheets/"):
                check(scenario, b"<f>" not in workbook.read(name) and b"<f " not in workbook.read(name),
                      f"{name} holds a formula")


def workbook_of(scenario, work, env, path, *arguments):
    status, data, errors = run(work, env, *arguments, "--format", "xlsx")
    check(scenario, status == 0, f"exit status {status}: {errors}")
    with open(path, "wb") as out:
        out.write(data)
    check_no_formula(scenario, path)
    return openpyxl.load_workbook(path)


def main():
    with tempfile.TemporaryDirectory() as work:
        scratch = os.path.join(work, "scratch")
        os.makedirs(scratch)
        env = {**os.environ, "TMPDIR": scratch}
        league_test.write_files(f"{work}/game", league_test.game_files(b"0012", {"atlanta": b"0031000", "bristol": b"1E-31"}))
        league_test.write_files(f"{work}/game", {"tracks/dover/records.txt": league_test.record_file(b"=1+1", b"31000")})

        scenario = "records"
        book = workbook_of(scenario, work, env, f"{work}/records.xlsx", "-C", "game", "--records")
        rows = csv_rows(run(work, env, "-C", "game", "--records", "--format", "csv")[1])
        check(scenario, book.sheetnames == ["Best player lap speeds", "Best opponent lap speeds", "Track records"],
              f"sheets {book.sheetnames}")
        for sheet, key in zip(book.worksheets, ["player-best", "opponent-best", "track-record"]):
            expected = [row for row in rows if row["section"] == key]
            check(scenario, sheet.max_row == 17, f"{sheet.title}: {sheet.max_row} rows")
            for row, want in zip(sheet.iter_rows(min_row=2), expected):
                check(scenario, row[0].value == int(want["position"]) and row[0].data_type == "n", f"position {row[0].value}")
                check_text(scenario, row[1], want["track"])
                check_text(scenario, row[2], want["driver"].removeprefix("'"))
                check_text(scenario, row[3], want["lap_time"])
                check_speed(scenario, row[4], want["mph"])
            check_sheet_layout(scenario, sheet, 16)
        player = book.worksheets[0]
        check_text(scenario, player["C2"], "0012")
        check_text(scenario, player["D2"], "0031000")
        check_text(scenario, player["C6"], "=1+1")
        check(scenario, player["E3"].number_format == "0.000000E+00", f"E3 format {player['E3'].number_format}")
        check(scenario, player["E2"].number_format == "#.0000", f"E2 format {player['E2'].number_format}")

        scenario = "history"
        shutil.copy(f"{HISTORY}/torvelin.txt", f"{work}/game/torvelin.txt")
        with open(f"{work}/game/torvelin.txt", "rb") as log:
            text = log.read()
        # A report dated in the day's last half second, which the clock writes 24:00:00.
        with open(f"{work}/game/torvelin.txt", "wb") as log:
            log.write(re.sub(rb"(as of \d\d-\d\d-\d{4}) \d\d:\d\d:\d\d", rb"\1 24:00:00", text, count=1))
        book = workbook_of(scenario, work, env, f"{work}/history.xlsx", "-C", "game", "--history")
        rows = csv_rows(run(work, env, "-C", "game", "--history", "--format", "csv")[1])
        check(scenario, book.sheetnames == ["Best player lap speeds", "Best opponent lap speeds", "Track records"],
              f"sheets {book.sheetnames}")
        seen = 0
        for sheet, key in zip(book.worksheets, ["player-best", "opponent-best", "track-record"]):
            # The sheet groups the changes by track, as the text form; the CSV
            # lists them in the log's order.
            expected = sorted((row for row in rows if row["section"] == key),
                              key=lambda row: league_test.TRACK_NAMES.index(row["track"]))
            check(scenario, sheet.max_row == len(expected) + 1, f"{sheet.title}: {sheet.max_row} rows")
            previous = {}
            for row, want in zip(sheet.iter_rows(min_row=2), expected):
                date = datetime.datetime.strptime(want["date"], "%Y-%m-%d")
                check(scenario, row[0].is_date and row[0].value == date, f"{row[0].coordinate}: {row[0].value!r}")
                hours, minutes, seconds = map(int, want["time"].split(":"))
                check(scenario, row[1].is_date and row[1].value == datetime.timedelta(hours=hours, minutes=minutes, seconds=seconds),
                      f"{row[1].coordinate}: {row[1].value!r} for {want['time']}")
                check_text(scenario, row[2], want["track"])
                check_text(scenario, row[3], want["driver"].removeprefix("'"))
                check_speed(scenario, row[4], want["mph"])
                if want["track"] in previous:
                    check(scenario, row[5].data_type == "n" and row[5].number_format.startswith("+"),
                          f"{row[5].coordinate}: change {row[5].value!r}")
                else:
                    check(scenario, row[5].value is None, f"{row[5].coordinate}: a change for the first row")
                previous[want["track"]] = want["mph"]
                seen += 1
            check_sheet_layout(scenario, sheet, len(expected))
        check(scenario, seen == len(rows) and "24:00:00" in {row["time"] for row in rows}, "the rows, 24:00:00 among them")
        with zipfile.ZipFile(f"{work}/history.xlsx") as workbook:
            charts = [name for name in workbook.namelist() if name.startswith("xl/charts/chart")]
            check(scenario, len(charts) == 3, f"charts {charts}")
            for name in charts:
                chart = workbook.read(name).decode()
                check(scenario, "<c:scatterChart>" in chart and "<c:scatterStyle val=\"lineMarker\"/>" in chart,
                      f"{name} is no line chart")
                check(scenario, chart.count("<c:ser>") == 16, f"{name}: {chart.count('<c:ser>')} series, not 16")

        scenario = "league"
        league_test.ties_league(f"{work}/league")
        league_test.names_of_any_byte(f"{work}/league")
        book = workbook_of(scenario, work, env, f"{work}/league.xlsx", "--league", "league")
        rows = csv_rows(run(work, env, "--league", "league", "--format", "csv")[1])
        check(scenario, book.sheetnames == ["Standings"] + league_test.TRACK_NAMES, f"sheets {book.sheetnames}")
        standings = book["Standings"]
        check(scenario, standings.max_row == 9, f"standings: {standings.max_row} rows")
        check(scenario, [c.value for c in standings[2]] == [1, "Bruno Sample", "league/bruno", 16, 16, 16],
              f"standings' first row {[c.value for c in standings[2]]}")
        check_sheet_layout(scenario, standings, 8)
        for track in league_test.TRACK_NAMES:
            sheet = book[track]
            expected = [row for row in rows if row["track"] == track]
            check(scenario, sheet.max_row == len(expected) + 1, f"{track}: {sheet.max_row} rows")
            for row, want in zip(sheet.iter_rows(min_row=2), expected):
                check(scenario, row[0].value == (int(want["place"]) if want["place"] else None), f"{row[0].coordinate} place")
                check_text(scenario, row[1], want["player"].removeprefix("'"))
                if want["mph"]:
                    check_text(scenario, row[3], want["lap_time"])
                    check_speed(scenario, row[4], want["mph"])
                    check_speed(scenario, row[5], want["gap_mph"])
                    check(scenario, row[6].data_type == "n" and f"{row[6].value:.3f}" == want["gap_seconds"],
                          f"{row[6].coordinate}: {row[6].value!r} for {want['gap_seconds']}")
                else:
                    check(scenario, row[4].value is None and row[7].data_type == "s", f"{row[0].coordinate}: no time")
            check_sheet_layout(scenario, sheet, len(expected))
        formula = [c for c in book["Atlanta Motor Speedway"]["B"] if c.value == "=1+1"]
        check(scenario, len(formula) == 1 and formula[0].data_type == "s", "the name =1+1 is no text cell")

        if WINDOWS:
            return finish()
        scenario = "a terminal"
        controller, terminal = pty.openpty()
        result = subprocess.run([*PROGRAM, "-C", "game", "--records", "--format", "xlsx"], cwd=work, stdout=terminal,
                                stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, timeout=30, env=env)
        os.close(terminal)
        os.close(controller)
        check(scenario, result.returncode == 2, f"exit status {result.returncode}")
        check(scenario, b"torvelin: --format xlsx writes a workbook, which a terminal cannot show: redirect it to a "
                        b"file, such as torvelin --records --format xlsx > records.xlsx" in result.stderr,
              f"standard error has {result.stderr!r}")
        check("scratch files", os.listdir(scratch) == [], f"left behind: {os.listdir(scratch)}")
    return finish()


def finish():
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


sys.exit(main())
