// The key decoder and the line editor on arbitrary byte streams arriving in
// arbitrary pieces at arbitrary times. The decoder must give the same keys
// however bytes that arrive together are split; the editor must keep its
// entry, its cursor and the screen's cursor in bounds.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "screen/key_decoder.h"
#include "screen/line_editor.h"
#include "screen/screen_model.h"

namespace {

using namespace torvelin;

[[noreturn]] void finding(const char* what) {
  std::fprintf(stderr, "key input fuzz: %s\n", what);
  std::abort();
}

void append(std::vector<KeyEvent>& keys, const std::vector<KeyEvent>& more) {
  keys.insert(keys.end(), more.begin(), more.end());
}

void checkScreenCursor(const ScreenModel& screen) {
  if (screen.row() < 1 || screen.row() > windowRows) finding("cursor row outside the text window");
  if (screen.column() < 1 || screen.column() > screenColumns + 1) finding("cursor column out of range");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Each piece: one header byte (low 4 bits: length, high 4 bits: time
  // since the last piece in steps of 10 ms), then that many bytes.
  KeyDecoder decoder;
  std::vector<KeyEvent> keys;
  std::string stream;           // the bytes of the pieces that arrive at one time
  std::vector<KeyEvent> joined;  // those bytes decoded as one piece
  KeyDecoder joinedDecoder;
  KeyTime now{0};
  std::size_t streamBytes = 0;
  std::size_t at = 0;
  while (at < size) {
    const std::uint8_t header = data[at++];
    const KeyTime step{10 * (header >> 4)};
    const std::size_t length = std::min<std::size_t>(header & 0x0f, size - at);
    const std::string_view piece(reinterpret_cast<const char*>(data + at), length);
    at += length;
    if (step.count() > 0) {
      // Time passes: both decoders give out what has waited too long.
      now += step;
      append(keys, decoder.expire(now));
      append(joined, joinedDecoder.feed(stream, now - step));
      append(joined, joinedDecoder.expire(now));
      stream.clear();
    }
    append(keys, decoder.feed(piece, now));
    stream += piece;
    streamBytes += piece.size();
    if (const auto deadline = decoder.deadline(); deadline && *deadline < now) finding("deadline in the past");
  }
  append(joined, joinedDecoder.feed(stream, now));
  now += KeyDecoder::escapeWait + KeyTime{1};
  append(keys, decoder.expire(now));
  append(joined, joinedDecoder.expire(now));
  if (decoder.deadline()) finding("a key still waits after its time ran out");
  // The decoder drops a sequence that grows to 64 bytes without ending, and
  // how much of such a stream it drops depends on where the reads end; the
  // pieces must not matter for anything shorter.
  if (streamBytes < 64 && keys != joined) finding("the keys depend on how bytes that came together were split");

  ScreenModel screen;
  screen.write("Press <enter> to continue...");
  LineEditor editor(screen);
  for (const KeyEvent& key : keys) {
    const LineEditor::Outcome outcome = editor.apply(key);
    if (editor.entry().size() > LineEditor::longestEntry) finding("entry longer than the longest");
    if (editor.cursor() > editor.entry().size()) finding("editor cursor past the entry");
    checkScreenCursor(screen);
    if (outcome != LineEditor::Outcome::Editing) break;
  }
  return 0;
}
