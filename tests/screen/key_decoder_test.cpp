#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/key_decoder.h"

namespace torvelin {
namespace {

using std::chrono::milliseconds;

KeyEvent k(Key key, std::uint8_t code = 0) { return KeyEvent{key, code}; }
KeyEvent ch(char c) { return k(Key::Character, static_cast<std::uint8_t>(c)); }
KeyEvent fn(int n) { return k(Key::Function, static_cast<std::uint8_t>(n)); }

// All bytes arrive at once; then the wait for a lone Esc runs out.
std::vector<KeyEvent> decodeAll(std::string_view bytes) {
  KeyDecoder decoder;
  std::vector<KeyEvent> keys = decoder.feed(bytes, milliseconds(1000));
  for (const KeyEvent& key : decoder.expire(milliseconds(1000) + KeyDecoder::escapeWait)) keys.push_back(key);
  EXPECT_FALSE(decoder.deadline()) << "still waiting after the time ran out";
  return keys;
}

TEST(KeyDecoder, DecodesTheKeysOfATerminal) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<KeyEvent> keys;
  } cases[] = {
      {"printable text", "aZ 9,\"", {ch('a'), ch('Z'), ch(' '), ch('9'), ch(','), ch('"')}},
      {"backspace both ways", "\x7f\x08", {k(Key::Backspace), k(Key::Backspace)}},
      {"enter as CR or LF", "\r", {k(Key::Enter)}},
      {"enter as LF", "\n", {k(Key::Enter)}},
      {"CR LF is one enter", "\r\n", {k(Key::Enter)}},
      {"two CRs are two", "\r\r", {k(Key::Enter), k(Key::Enter)}},
      {"tab, Ctrl+C", "\t\x03", {k(Key::Tab), k(Key::CtrlC)}},
      {"watch keys", "\x13\x10\x1a", {k(Key::Pause), k(Key::PrinterEcho), k(Key::Suspend)}},
      {"other control keys", "\x01\x1c", {k(Key::Unassigned), k(Key::Unassigned)}},
      {"arrows, CSI", "\x1b[A\x1b[B\x1b[C\x1b[D", {k(Key::Up), k(Key::Down), k(Key::Right), k(Key::Left)}},
      {"arrows, SS3", "\x1bOA\x1bOB\x1bOC\x1bOD", {k(Key::Up), k(Key::Down), k(Key::Right), k(Key::Left)}},
      {"Home and End, CSI and SS3", "\x1b[H\x1b[F\x1bOH\x1bOF",
       {k(Key::Home), k(Key::End), k(Key::Home), k(Key::End)}},
      {"Home and End, tilde forms", "\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
       {k(Key::Home), k(Key::End), k(Key::Home), k(Key::End)}},
      {"Ins and Del", "\x1b[2~\x1b[3~", {k(Key::Insert), k(Key::Delete)}},
      {"word moves and Ctrl+End", "\x1b[1;5D\x1b[1;5C\x1b[1;5F",
       {k(Key::CtrlLeft), k(Key::CtrlRight), k(Key::CtrlEnd)}},
      {"other modifiers keep the plain key", "\x1b[1;2D\x1b[1;3C", {k(Key::Left), k(Key::Right)}},
      {"F1 to F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {fn(1), fn(2), fn(3), fn(4)}},
      {"F5 to F12", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
       {fn(5), fn(6), fn(7), fn(8), fn(9), fn(10), fn(11), fn(12)}},
      {"page keys", "\x1b[5~\x1b[6~\x1b[5;5~", {k(Key::PageUp), k(Key::PageDown), k(Key::Unassigned)}},
      {"keypad Enter", "\x1bOM", {k(Key::Enter)}},
      {"Linux console F1 to F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {fn(1), fn(2), fn(3), fn(4), fn(5)}},
      {"an unknown Linux console key leaves no letter", "\x1b[[Zq", {ch('q')}},
      {"rxvt Ctrl+Left, Ctrl+Right", "\x1bOd\x1bOc", {k(Key::CtrlLeft), k(Key::CtrlRight)}},
      {"rxvt Ctrl forms end in ^", "\x1b[8^\x1b[7^\x1b[3^\x1b[11^",
       {k(Key::CtrlEnd), k(Key::Unassigned), k(Key::Delete), fn(1)}},
      {"rxvt Shift forms keep the plain key", "\x1b[d\x1b[c\x1b[a\x1b[7$\x1b[8$\x1b[23$",
       {k(Key::Left), k(Key::Right), k(Key::Up), k(Key::Home), k(Key::End), fn(11)}},
      {"rxvt Ctrl+Shift forms end in @", "\x1b[8@\x1b[2@", {k(Key::CtrlEnd), k(Key::Insert)}},
      {"SS3 with a modifier", "\x1bO5D\x1bO1;5C\x1bO2A\x1bO5F", {k(Key::CtrlLeft), k(Key::CtrlRight), k(Key::Up), k(Key::CtrlEnd)}},
      {"an unknown SS3 key leaves no letter", "\x1bO5zq\x1bOxq", {ch('q'), ch('q')}},
      {"a lone Esc", "\x1b", {k(Key::Escape)}},
      {"Esc Esc then a key", "\x1b\x1b[A", {k(Key::Escape), k(Key::Up)}},
      {"Alt with a letter", "\x1bx" "a", {k(Key::Unassigned), ch('a')}},
      {"unknown CSI swallowed to its final byte", "\x1b[99;42zq", {ch('q')}},
      {"cursor report is no key", "\x1b[12;40Rq", {ch('q')}},
      {"private replies are no keys", "\x1b[?1;2c\x1b[>0;95;0c" "q", {ch('q')}},
      {"OSC reply swallowed", "\x1b]11;rgb:0000/0000/0000\x1b\\q", {ch('q')}},
      {"OSC ended by BEL", "\x1b]10;?\x07q", {ch('q')}},
      {"a broken CSI gives way to the next byte", "\x1b[1\x1b[A", {k(Key::Up)}},
      {"UTF-8 with a code page glyph", "\xc3\xa9\xe2\x96\x91\xc2\xa3", {ch('\x82'), ch('\xb0'), ch('\x9c')}},
      {"UTF-8 picture of a control code", "\xe2\x98\xba", {ch('\x01')}},
      {"UTF-8 without a glyph rings", "\xe2\x82\xac" "a", {k(Key::Unassigned), ch('a')}},
      {"invalid UTF-8", "\xff\x80", {k(Key::Unassigned), k(Key::Unassigned)}},
      {"a cut-off UTF-8 character", "\xe2\x96", {k(Key::Unassigned)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.keys, decodeAll(c.bytes)) << c.what;
  }
}

// The strings terminfo gives for the terminal in use come before every other
// reading: a VT52 sends "ESC A" for Up, which elsewhere is Alt+A.
TEST(KeyDecoder, TakesTheTerminalsOwnStringsFirst) {
  const platform::KeySequences vt52 = {{"\x1b" "A", {Key::Up}},
                                       {"\x1b" "D", {Key::Left}},
                                       {"\x1b[1;5J", {Key::CtrlEnd}},
                                       {"\x03", {Key::Delete}}};
  KeyDecoder decoder(vt52);
  EXPECT_EQ((std::vector<KeyEvent>{k(Key::Up), k(Key::Left), k(Key::CtrlEnd), k(Key::Unassigned), k(Key::CtrlC)}),
            decoder.feed("\x1b" "A\x1b" "D\x1b[1;5J\x1b" "B\x03", milliseconds(0)));
  // Without them the same bytes are Alt with a letter.
  EXPECT_EQ((std::vector<KeyEvent>{k(Key::Unassigned), k(Key::Unassigned)}), decodeAll("\x1b" "A\x1b" "D"));
}

TEST(KeyDecoder, WaitsForTheRestOfASequence) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\x1b", milliseconds(100)).empty());
  EXPECT_EQ(milliseconds(150), decoder.deadline());
  EXPECT_TRUE(decoder.expire(milliseconds(149)).empty());
  // The rest of an arrow key within the wait.
  EXPECT_EQ(std::vector<KeyEvent>{k(Key::Left)}, decoder.feed("[D", milliseconds(120)));
  EXPECT_FALSE(decoder.deadline());

  // A lone Esc once the wait has run out.
  EXPECT_TRUE(decoder.feed("\x1b", milliseconds(200)).empty());
  EXPECT_EQ(std::vector<KeyEvent>{k(Key::Escape)}, decoder.expire(milliseconds(250)));

  // Bytes that come after the wait are keys of their own.
  EXPECT_TRUE(decoder.feed("\x1b", milliseconds(300)).empty());
  EXPECT_EQ((std::vector<KeyEvent>{k(Key::Escape), ch('[')}), decoder.feed("[", milliseconds(400)));

  // A string of the tables that is not yet complete waits for its end.
  EXPECT_TRUE(decoder.feed("\x1b[[", milliseconds(450)).empty());
  EXPECT_EQ(std::vector<KeyEvent>{fn(2)}, decoder.feed("B", milliseconds(460)));

  // A UTF-8 character split over two reads.
  EXPECT_TRUE(decoder.feed("\xc3", milliseconds(500)).empty());
  EXPECT_EQ(std::vector<KeyEvent>{ch('\x82')}, decoder.feed("\xa9", milliseconds(510)));
}

// A key whose bytes come in several reads decodes as when they come in one.
TEST(KeyDecoder, TakesCarriageReturnAndLineFeedInTwoReadsAsOneEnter) {
  KeyDecoder decoder;
  EXPECT_EQ(std::vector<KeyEvent>{k(Key::Enter)}, decoder.feed("\r", milliseconds(100)));
  EXPECT_TRUE(decoder.feed("\n", milliseconds(101)).empty());
  // A line feed typed well after the carriage return is a key of its own.
  EXPECT_EQ(std::vector<KeyEvent>{k(Key::Enter)}, decoder.feed("\r", milliseconds(200)));
  EXPECT_EQ(std::vector<KeyEvent>{k(Key::Enter)}, decoder.feed("\n", milliseconds(200) + KeyDecoder::escapeWait));
}

TEST(KeyDecoder, TimesASequenceFromItsOwnFirstByte) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\xc3", milliseconds(0)).empty());
  // The read that completes the character brings the start of an arrow key.
  EXPECT_EQ(std::vector<KeyEvent>{ch('\x82')}, decoder.feed("\xa9\x1b[", milliseconds(40)));
  EXPECT_EQ(milliseconds(40) + KeyDecoder::escapeWait, decoder.deadline());
  EXPECT_TRUE(decoder.expire(milliseconds(60)).empty());
  EXPECT_EQ(std::vector<KeyEvent>{k(Key::Up)}, decoder.feed("A", milliseconds(70)));
}

TEST(KeyDecoder, DropsAnEndlessSequence) {
  KeyDecoder decoder;
  const std::string endless = "\x1b[" + std::string(500, '1');
  EXPECT_TRUE(decoder.feed(endless, milliseconds(0)).empty());
  EXPECT_EQ(std::vector<KeyEvent>{ch('a')}, decoder.feed("a", milliseconds(1)));
}

}  // namespace
}  // namespace torvelin
