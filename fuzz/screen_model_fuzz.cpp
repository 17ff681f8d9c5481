// The screen model on arbitrary sequences of writes, cursor moves, colours
// and clears: the cursor stays on the screen, row 30 is never written, and a
// colour outside 0 to 15 is refused with its failure and changes nothing.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "screen/screen_model.h"
#include "vocabulary/run_failure.h"

namespace {

using namespace torvelin;

[[noreturn]] void finding(const char* what) {
  std::fprintf(stderr, "screen model fuzz: %s\n", what);
  std::abort();
}

// Reads the input a byte at a time; zeros once it runs out.
struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool empty() const { return at >= size; }
  std::uint8_t byte() { return at < size ? data[at++] : 0; }
  int signedByte() { return static_cast<std::int8_t>(byte()); }
  std::string_view text(std::size_t length) {
    length = std::min(length, size - std::min(at, size));
    const std::string_view taken(reinterpret_cast<const char*>(data + at), length);
    at += length;
    return taken;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input{data, size};
  ScreenModel screen;
  while (!input.empty()) {
    switch (input.byte() % 10) {
      case 0: screen.write(input.text(input.byte())); break;
      case 1: screen.writeCode(input.byte()); break;
      case 2: screen.lineEnd(); break;
      case 3: screen.drawGlyph(input.byte()); break;
      case 4: {
        const int row = input.signedByte();
        screen.moveCursor(row, input.signedByte());
        break;
      }
      case 5: {
        // Back to where the cursor was a moment ago, column 81 included.
        const int row = screen.row();
        const int column = screen.column();
        screen.write(input.text(input.byte() % 8));
        screen.restoreCursor(row, column);
        if (screen.row() != row || screen.column() != column) finding("cursor not restored");
        break;
      }
      case 6: screen.nextRow(); break;
      case 7: screen.clear(); break;
      case 8: {
        const int colour = input.signedByte();
        const int before = screen.colour();
        try {
          screen.setColour(colour);
          if (colour < 0 || colour > 15) finding("colour outside 0 to 15 accepted");
          if (screen.colour() != colour) finding("colour not set");
        } catch (const RunFailure& failure) {
          if (colour >= 0 && colour <= 15) finding("colour 0 to 15 refused");
          if (failure.message() != message::illegalFunctionCall) finding("wrong failure for a colour");
          if (screen.colour() != before) finding("refused colour changed the colour");
        }
        break;
      }
      case 9: {
        const int row = 1 + input.byte() % screenRows;
        if (screen.rowText(row).size() > static_cast<std::size_t>(screenColumns)) finding("row text too long");
        break;
      }
    }
    if (screen.row() < 1 || screen.row() > windowRows) finding("cursor row outside the text window");
    if (screen.column() < 1 || screen.column() > screenColumns + 1) finding("cursor column out of range");
    if (screen.colour() < 0 || screen.colour() > 15) finding("colour out of range");
  }
  for (int column = 1; column <= screenColumns; ++column) {
    if (screen.cell(screenRows, column) != ScreenCell{}) finding("row 30 was written");
  }
  screen.takeBells();
  return 0;
}
