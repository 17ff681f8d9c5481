// The browser's device over a page of its own: what reaches the canvas, and
// when; the page's keys as the console's.

#include "vga/canvas_device.h"

#include <gtest/gtest.h>

#include <deque>

#include "screen/palette.h"

namespace torvelin::vga {
namespace {

using std::chrono::milliseconds;

class FakePage final : public platform::BrowserPage, platform::PageCanvas, platform::PageKeyboard {
 public:
  platform::PageCanvas& canvas() override { return *this; }
  platform::PageKeyboard& keyboard() override { return *this; }
  void offerPageImage(std::string_view) override {}
  void writeMadeFile(std::string_view, std::string_view) override {}
  void offerMadeFile(std::string_view) override {}
  void showChart(std::string_view, std::string_view, std::string_view) override {}
  std::unique_ptr<platform::ScratchFile> openScratchFile() override { return nullptr; }
  void tellNotMade(std::string_view, std::string_view) override {}
  platform::FileSystem& folderAfterRun() override { throw std::logic_error("no folder"); }

  void draw(std::span<const std::uint8_t> rgba, int width, int height, platform::PixelRows changed) override {
    ++draws;
    drawnRows.push_back(changed);
    frame.assign(rgba.begin(), rgba.end());
    EXPECT_EQ(pageWidth, width);
    EXPECT_EQ(pageHeight, height);
  }
  void showText(std::string_view text) override { texts.emplace_back(text); }
  void ringBell() override { ++bells; }

  std::vector<platform::PageKey> readKeys(std::optional<milliseconds>) override {
    std::vector<platform::PageKey> given;
    if (!pressed.empty()) {
      given.push_back(pressed.front());
      pressed.pop_front();
    }
    return given;
  }
  void discardKeys() override { pressed.clear(); }
  platform::StopRequests takeStopRequests() override {
    platform::StopRequests requests;
    requests.breakRequested = std::exchange(breakPressed, false);
    return requests;
  }

  // The red, green and blue of the canvas pixel at x, y.
  std::array<std::uint8_t, 3> pixel(int x, int y) const {
    const std::size_t at = static_cast<std::size_t>((y * pageWidth + x) * 4);
    EXPECT_EQ(0xFF, frame[at + 3]);
    return {frame[at], frame[at + 1], frame[at + 2]};
  }

  int draws = 0;
  std::vector<platform::PixelRows> drawnRows;
  std::vector<std::string> texts;
  int bells = 0;
  std::vector<std::uint8_t> frame;
  std::deque<platform::PageKey> pressed;
  bool breakPressed = false;
};

TEST(CanvasDevice, DrawsOnlyWhenTheProgramWaitsAndThenTheScreenAsItStands) {
  FakePage page;
  CanvasDevice device(page);
  ScreenModel screen;
  screen.setColour(14);
  screen.write("A");
  device.show(screen, false, false);
  screen.write("B");
  device.show(screen, false, true);
  EXPECT_EQ(0, page.draws);  // the browser would show none of these frames
  EXPECT_EQ(1, page.bells);
  EXPECT_TRUE(device.readKeys(milliseconds(0)).empty());
  EXPECT_EQ(0, page.draws);  // a keyboard check between steps does not wait

  page.pressed.push_back({KeyEvent{Key::Enter}});
  EXPECT_EQ(std::vector<KeyEvent>{KeyEvent{Key::Enter}}, device.readKeys(std::nullopt));
  ASSERT_EQ(1, page.draws);
  // The second cell holds B in yellow: its glyph has pixels of the palette's
  // yellow, and nothing of any other colour.
  const PaletteColour& yellow = displayPalette[14];
  const std::array<std::uint8_t, 3> yellowPixel{eightBitIntensity(yellow.red), eightBitIntensity(yellow.green),
                                                eightBitIntensity(yellow.blue)};
  int lit = 0;
  for (int y = 0; y < glyphHeight; ++y) {
    for (int x = glyphWidth; x < 2 * glyphWidth; ++x) {
      const auto shown = page.pixel(x, y);
      EXPECT_TRUE(shown == yellowPixel || shown == (std::array<std::uint8_t, 3>{0, 0, 0}));
      lit += shown == yellowPixel;
    }
  }
  EXPECT_GT(lit, 10);

  page.pressed.push_back({KeyEvent{Key::Enter}});
  device.readKeys(std::nullopt);
  EXPECT_EQ(1, page.draws);  // nothing changed: nothing drawn again
}

// A screen reader reads the text beside the canvas; a blinking cursor
// redraws its own row of cells and tells nothing new.
TEST(CanvasDevice, TellsTheTextOfEachScreenAndRedrawsOnlyTheCursorsRowAsItBlinks) {
  FakePage page;
  CanvasDevice device(page);
  ScreenModel screen;
  screen.write("Best Player Lap Speeds");
  screen.lineEnd();
  screen.write("\xDB caf\x82");
  screen.moveCursor(3, 1);
  screen.write("Press Enter ");
  device.show(screen, true, false);
  EXPECT_TRUE(device.readKeys(milliseconds(600)).empty());
  EXPECT_EQ(std::vector<std::string>{"Best Player Lap Speeds\n\u2588 caf\u00E9\nPress Enter"}, page.texts);
  ASSERT_GE(page.draws, 3);  // drawn, then at least two changes of the cursor's phase
  EXPECT_EQ((platform::PixelRows{0, pageHeight}), page.drawnRows[0]);
  for (std::size_t i = 1; i < page.drawnRows.size(); ++i) {
    EXPECT_EQ((platform::PixelRows{2 * glyphHeight, glyphHeight}), page.drawnRows[i]) << "draw " << i;
  }

  // The cursor moves down a row: both rows are drawn again.
  screen.lineEnd();
  device.show(screen, true, false);
  const int before = page.draws;
  EXPECT_TRUE(device.readKeys(milliseconds(0)).empty());
  device.readKeys(milliseconds(1));
  ASSERT_EQ(before + 1, page.draws);
  EXPECT_EQ((platform::PixelRows{2 * glyphHeight, 2 * glyphHeight}), page.drawnRows.back());
  EXPECT_EQ(1u, page.texts.size());
}

TEST(CanvasDevice, TypedCharactersBecomeCodePageBytesAndBreakARequest) {
  FakePage page;
  CanvasDevice device(page);
  page.pressed = {{KeyEvent{Key::Character}, U'é'}, {KeyEvent{Key::Character}, U'€'}, {KeyEvent{Key::Tab}}};
  std::vector<KeyEvent> keys;
  while (keys.size() < 3) {
    for (const KeyEvent& key : device.readKeys(milliseconds(1))) keys.push_back(key);
  }
  // é is 0x82 in code page 437; the euro sign is not in it at all.
  EXPECT_EQ((std::vector<KeyEvent>{{Key::Character, 0x82}, {Key::Unassigned}, {Key::Tab}}), keys);

  page.breakPressed = true;
  EXPECT_TRUE(device.takeStopRequests().breakRequested);
  EXPECT_FALSE(device.takeStopRequests().breakRequested);
}

TEST(CanvasDevice, TheDisplayGivenBackIsABlankCanvas) {
  FakePage page;
  CanvasDevice device(page);
  ScreenModel screen;
  screen.write("Hit any key to return to system");
  device.show(screen, true, false);
  device.close();
  ASSERT_EQ(1, page.draws);
  EXPECT_TRUE(page.texts.empty());  // the last page's text stays with the page
  for (std::size_t i = 0; i < page.frame.size(); i += 4) {
    ASSERT_EQ(0, page.frame[i] | page.frame[i + 1] | page.frame[i + 2]) << "pixel " << i / 4;
  }
  device.show(screen, false, false);
  page.pressed.push_back({KeyEvent{Key::Enter}});
  device.readKeys(std::nullopt);
  EXPECT_EQ(1, page.draws);  // closed: nothing more is drawn
}

}  // namespace
}  // namespace torvelin::vga
