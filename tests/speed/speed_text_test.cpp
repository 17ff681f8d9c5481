#include "speed/speed_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace torvelin {
namespace {

TEST(SpeedText, PrintsSevenSignificantDigitsInThePlainOrExponentForm) {
  const std::pair<float, std::string_view> cases[] = {
      {0x1.682db8p+7f, " 180.0893 "},   {0x1.0d70a8p+7f, " 134.72 "},
      {0x1.56343cp+7f, " 171.102 "},    {-0x1.682db8p+7f, "-180.0893 "},
      {-0x1.8p+0f, "-1.5 "},            {0.0f, " 0 "},
      {-0.0f, " 0 "},                   {0x1p-1f, " .5 "},
      {0x1.99999ap-5f, " .05 "},        {0x1.47ae14p-7f, " .01 "},
      {0x1.9p+6f, " 100 "},             {0x1.000080p+16f, " 65536.5 "},
      {0x1.e240c0p+16f, " 123456.8 "},  {0x1.2d6878p+20f, " 1234568 "},
      {0x1.312cfep+23f, " 9999999 "},   {0x1.312d00p+23f, " 1E+07 "},
      {0x1.78c29cp+23f, " 1.234568E+07 "}, {0x1.7d783ep+26f, " 9.999999E+07 "},
      {0x1.f9adbcp-4f, " .1234567 "},   {0x1.948afcp-7f, " 1.234567E-02 "},
      {0x1.ad7f2ap-24f, " .0000001 "},  {0x1.421f60p-23f, " 1.5E-07 "},
      {0x1.ad7f2ap-25f, " 5E-08 "},     {0x1.fffffep+127f, " 3.402823E+38 "},
      {0x1p-149f, " 1.401298E-45 "},
      // Exact ties at the seventh digit round up, unlike printf's "%.7g".
      {0x1.000008p+20f, " 1048577 "},   {0x1.e24040p+16f, " 123456.3 "},
      {-0x1.fffffep+127f, "-3.402823E+38 "},
      {0x1.fffffcp-127f, " 1.175494E-38 "},  // the largest subnormal
      {0x1p-126f, " 1.175494E-38 "},
      {0x1.2a05f2p+33f, " 1E+10 "},
      {0x1.4p+3f, " 10 "},
      {0x1.fffffep+23f, " 1.677722E+07 "},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(expected, speedText(value)) << "value " << value;
  }
}

}  // namespace
}  // namespace torvelin
