/* The floor under a report run: only the file-system work a report needs,
 * with none of the report's logic. 48 record reads, each through a change
 * into the track directory and two back up; 53 open-append-close blocks on
 * the log; the screen text on the standard output, one write per page, and
 * the three answers read from the standard input. Run it in a game
 * directory; it stands beside a redirected run of the program in the
 * benchmark. */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static const char *const tracks[16] = {
    "tracks/atlanta", "tracks/bristol", "tracks/chrltte", "tracks/darlingt",
    "tracks/dover",   "tracks/mrtnsvil", "tracks/michigan", "tracks/nwenglnd",
    "tracks/rocking", "tracks/wilkes",   "tracks/phoenix",  "tracks/pocono",
    "tracks/richmond", "tracks/searspt", "tracks/taladega", "tracks/watglen"};

static char screen[8192];
static size_t screenFill;

static int fail(const char *what) {
  perror(what);
  return 1;
}

/* One log block: the text goes in one write between an open and a close. */
static int logBlock(const char *text, size_t length) {
  int log = open("torvelin.txt", O_WRONLY | O_APPEND | O_CREAT, 0666);
  if (log < 0) return fail("open torvelin.txt");
  if (write(log, text, length) != (ssize_t)length) return fail("write torvelin.txt");
  close(log);
  return 0;
}

static void show(const char *text, size_t length) {
  if (screenFill + length > sizeof screen) length = sizeof screen - screenFill;
  memcpy(screen + screenFill, text, length);
  screenFill += length;
}

/* The page so far goes out in one write; then one answer is read. */
static int waitForAnswer(void) {
  char answer[64];
  if (write(1, screen, screenFill) != (ssize_t)screenFill) return fail("write stdout");
  screenFill = 0;
  if (read(0, answer, sizeof answer) < 0) return fail("read stdin");
  return 0;
}

int main(void) {
  static const char header[] =
      "******************************************************************\r\n"
      "Best Player Lap Speeds as of 12-22-2026 11:30:10\r\n\r\n";
  static const char banner[] =
      "                            `Torvelin'\r\n                             ver. 2.0\r\n"
      "                  By the developers of Torvelin.\r\n                           [#torvelin2]\r\n\r\n";
  char record[512];
  char row[80];
  for (int section = 0; section < 3; ++section) {
    if (logBlock(header, sizeof header - 1)) return 1;
    show(header, sizeof header - 1);
    for (int track = 0; track < 16; ++track) {
      if (chdir(tracks[track]) != 0) return fail(tracks[track]);
      int file = open("records.txt", O_RDONLY);
      if (file < 0) return fail("open records.txt");
      ssize_t got = read(file, record, sizeof record);
      if (got < 0) return fail("read records.txt");
      if (chdir("..") != 0 || chdir("..") != 0) return fail("chdir ..");
      /* A row of the usual width, from the record's first bytes. */
      memset(row, ' ', sizeof row);
      for (ssize_t i = 0; i < got && i < 20 && record[i] != '\r'; ++i) row[i] = record[i];
      memcpy(row + 65, " 123.4567 mph\r\n", 15);
      if (logBlock(row, 80)) return 1;
      close(file);
      show(row, 80);
    }
    if (section < 2 && waitForAnswer()) return 1;
  }
  if (logBlock(header, 68)) return 1;
  if (logBlock(banner, sizeof banner - 1)) return 1;
  show(banner, sizeof banner - 1);
  return waitForAnswer();
}
