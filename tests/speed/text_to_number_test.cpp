#include "speed/text_to_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "support/failure_of.h"
#include "vocabulary/run_failure.h"

namespace torvelin {
namespace {

struct Conversion {
  std::string text;
  double expected;  // compared bit for bit, so the sign of a zero counts
};

void expectConversions(const std::vector<Conversion>& cases) {
  for (const Conversion& c : cases) {
    const double got = textToNumber(c.text);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(c.expected), std::bit_cast<std::uint64_t>(got))
        << "text \"" << c.text << "\" gave " << got << ", expected " << c.expected;
  }
}

void expectFailure(std::string_view text, std::string_view message) {
  double got = 0;
  EXPECT_EQ(message, testing::failureOf([&] { got = textToNumber(text); }))
      << "text \"" << text << "\" (a result: " << got << ")";
}

TEST(TextToNumber, ReadsTheDecimalFormsOfALapTime) {
  expectConversions({
      {"31123", 0x1.e64cp+14},
      {" 31 123 ", 0x1.e64cp+14},
      {"\t\n31\r1 2\t3", 0x1.e64cp+14},
      {"31123 ms", 0x1.e64cp+14},
      {"+31123", 0x1.e64cp+14},
      {"31123.", 0x1.e64cp+14},
      {"031123", 0x1.e64cp+14},
      {"3.1123d4", 0x1.e64cp+14},
      {"3.1123E4", 0x1.e64cp+14},
      {"3.1123e+4", 0x1.e64cp+14},
      {"311230e-1", 0x1.e64cp+14},
      {"3 . 1123 E + 4", 0x1.e64cp+14},
      {"-31123", -0x1.e64cp+14},
      {"31123.5", 0x1.e64ep+14},
      {".5", 0x1p-1},
      {"1,000", 0x1p+0},
      {"1.2.3", 0x1.3333333333333p+0},
      {"5E", 0x1.4p+2},
      {"5E+x", 0x1.4p+2},
      {"5+3", 0x1.4p+2},
      {"0.1", 0x1.999999999999ap-4},
  });
}

TEST(TextToNumber, ReadsTextsWithoutANonZeroDigitAsPositiveZero) {
  expectConversions({
      {"", 0.0}, {"0", 0.0}, {"-0", 0.0}, {"000", 0.0}, {"0.0E5", 0.0},
      {"-0E999999999999", 0.0}, {".", 0.0}, {"E5", 0.0}, {"abc", 0.0}, {"- -5", 0.0},
  });
}

TEST(TextToNumber, RoundsThroughA64BitSignificandBeforeTheDouble) {
  // A correctly rounded parse gives 0x1.8dc9fa8a75395p-2 here; rounding to
  // 64 bits first lands on a 53-bit midpoint that then rounds to even.
  expectConversions({
      {"0.3884658", 0x1.8dc9fa8a75396p-2},
      {"1234567890123456789", 0x1.12210f47de981p+60},  // cut to ...780, not rounded
      {"1234567890123456789999", 0x1.0bb448ec2f608p+70},
      {"123.4567891", 0x1.edd3c08596ad5p+6},
  });
}

TEST(TextToNumber, HandlesTheEndsOfTheDoubleRange) {
  expectConversions({
      {"1.79769313486231580E308", 0x1.fffffffffffffp+1023},
      {"-1.79769313486231580E308", -0x1.fffffffffffffp+1023},
      {"2.2250738585072011E-308", 0x0.fffffffffffffp-1022},
      {"4.9406564584124654E-324", 0x0.0000000000001p-1022},
      {"2.47032822920623273E-324", 0x0.0000000000001p-1022},  // just above half the smallest
      {"2.47032822920623272E-324", 0.0},                      // just below it
      {"-2.47032822920623272E-324", -0.0},
      {"-1E-400", -0.0},
      {"1E-99999999999", 0.0},
  });
  expectFailure("1.79769313486231581E308", message::overflow);
  expectFailure("-1.79769313486231581E308", message::overflow);
  expectFailure("1E400", message::overflow);
  expectFailure("1E99999999999", message::overflow);
}

TEST(TextToNumber, TypeMarksTakeOnlyNumbersOfTheirKind) {
  expectConversions({
      {"31123%", 0x1.e64cp+14}, {"31123!", 0x1.e64cp+14}, {"31123#", 0x1.e64cp+14},
      {"31123.5!", 0x1.e64ep+14}, {"1E2#", 0x1.9p+6},
      {"40000&", 0x1.388p+15}, {"-32768%", -0x1p+15}, {"32767 %", 0x1.fffcp+14},
      {"-2147483648&", -0x1p+31}, {"2147483647&", 0x1.fffffffcp+30}, {"0%", 0.0},
      {"5%xyz", 0x1.4p+2},
  });
  for (const char* text : {"31123.5%", "40000%", "%", "1E2%", "32768%", "-32769%", "2147483648&",
                           "-2147483649&", "1234567890123456789012&", "5.%", "-%"}) {
    expectFailure(text, message::typeMismatch);
  }
}

TEST(TextToNumber, ExaminesOnly255CharactersOfTheDecimalForm) {
  // Carriage returns are ignored inside the number but, unlike spaces, are
  // not skipped before it, so they count towards the window.
  expectConversions({
      {std::string(254, '\r') + "5", 0x1.4p+2},
      {std::string(255, '\r') + "5", 0.0},
      {std::string(300, ' ') + "5", 0x1.4p+2},
      {"+" + std::string(253, ' ') + "5", 0x1.4p+2},
      {"+" + std::string(254, ' ') + "5", 0.0},
      {"5.5" + std::string(252, ' ') + "%", 0x1.6p+2},  // a mark past the window is never seen
      {"1" + std::string(300, '0'), 0x1.b4781ead1989ep+843},  // 1E254: the rest is unseen
  });
  expectFailure("5.5" + std::string(251, ' ') + "%", message::typeMismatch);
}

TEST(TextToNumber, ReadsTheIntegerForms) {
  expectConversions({
      {"&H1F", 0x1.fp+4}, {"&h1f", 0x1.fp+4}, {" &H1F", 0x1.fp+4}, {"&O17", 0x1.ep+3},
      {"&17", 0x1.ep+3}, {"&o17", 0x1.ep+3}, {"&HFFFF", -0x1p+0}, {"&HFFFFFFFF", -0x1p+0},
      {"&H8000", -0x1p+15}, {"&H7FFF", 0x1.fffcp+14}, {"&H10000", 0x1p+16},
      {"&H80000000", -0x1p+31}, {"&H-FFFF", -0x1.fffep+15}, {"&H+FFFF", 0x1.fffep+15},
      {"&H1FG", 0x1.fp+4}, {"&18", 0x1p+0}, {"& H1F", 0.0},
  });
  expectFailure("&H100000000", message::overflow);
}

}  // namespace
}  // namespace torvelin
