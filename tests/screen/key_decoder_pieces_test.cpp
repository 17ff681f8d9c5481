// Keys whose bytes come in several reads decode as when they come in one:
// found by fuzzing the decoder with the same bytes split differently.

#include <gtest/gtest.h>

#include <vector>

#include "screen/key_decoder.h"

namespace torvelin {
namespace {

using std::chrono::milliseconds;

TEST(KeyDecoderPieces, CarriageReturnAndLineFeedInTwoReadsAreOneEnter) {
  KeyDecoder decoder;
  EXPECT_EQ(std::vector<KeyEvent>{KeyEvent{Key::Enter}}, decoder.feed("\r", milliseconds(100)));
  EXPECT_TRUE(decoder.feed("\n", milliseconds(101)).empty());
  // A line feed typed well after the carriage return is a key of its own.
  EXPECT_EQ(std::vector<KeyEvent>{KeyEvent{Key::Enter}}, decoder.feed("\r", milliseconds(200)));
  EXPECT_EQ(std::vector<KeyEvent>{KeyEvent{Key::Enter}},
            decoder.feed("\n", milliseconds(200) + KeyDecoder::escapeWait));
}

TEST(KeyDecoderPieces, ASequenceWaitsFromItsOwnFirstByte) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\xc3", milliseconds(0)).empty());
  // The read that completes the character brings the start of an arrow key.
  EXPECT_EQ(std::vector<KeyEvent>{(KeyEvent{Key::Character, 0x82})}, decoder.feed("\xa9\x1b[", milliseconds(40)));
  EXPECT_EQ(milliseconds(40) + KeyDecoder::escapeWait, decoder.deadline());
  EXPECT_TRUE(decoder.expire(milliseconds(60)).empty());
  EXPECT_EQ(std::vector<KeyEvent>{KeyEvent{Key::Up}}, decoder.feed("A", milliseconds(70)));
}

}  // namespace
}  // namespace torvelin
