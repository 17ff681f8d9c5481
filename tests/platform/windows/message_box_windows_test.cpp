// SPDX-License-Identifier: GPL-2.0-or-later
#include "message_box_windows.h"

#include <gtest/gtest.h>

#include <string>

namespace torvelin::platform {
namespace {

// A box wraps each line itself: a paragraph cut at a terminal's width, and
// a column's lines under their name, become one line each.
TEST(MessageBoxText, EachParagraphAndEachOptionIsOneLineForTheBoxToWrap) {
  const struct {
    const char* what;
    std::string text;
    std::string laidOut;
  } cases[] = {
      {"the usage's options and keys",
       "Options:\r\n"
       "  -C DIR, --directory DIR\r\n"
       "                    run in DIR as if started there; the log goes to DIR.\r\n"
       "                    DIR alone means the same\r\n"
       "  --save-pages DIR  also save each page as a PNG image in DIR\r\n"
       "\r\n"
       "Keys:\r\n"
       "  Ctrl+PrtSc        echo the screen text to the default printer on or off\r\n",
       "Options:\n"
       "-C DIR, --directory DIR: run in DIR as if started there; the log goes to DIR. DIR alone means the same\n"
       "--save-pages DIR: also save each page as a PNG image in DIR\n"
       "\n"
       "Keys:\n"
       "Ctrl+PrtSc: echo the screen text to the default printer on or off\n"},
      {"an entry of the guide, cut at 79 columns",
       "0201:0102: Path not found, Path/File access error\n"
       "Step 0201: reading a track's records.txt\n"
       "What to check: Path not found at the first track (line 1) means the program was\n"
       "not started in the game's folder.\n",
       "0201:0102: Path not found, Path/File access error\n"
       "Step 0201: reading a track's records.txt\n"
       "What to check: Path not found at the first track (line 1) means the program was not started in the "
       "game's folder.\n"},
      {"a short message", "torvelin-vga 2.0\r\n", "torvelin-vga 2.0\n"},
  };
  for (const auto& [what, text, laidOut] : cases) EXPECT_EQ(laidOut, laidOutForABox(text)) << what;
}

}  // namespace
}  // namespace torvelin::platform
