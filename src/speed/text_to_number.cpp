#include "speed/text_to_number.h"

#include "vocabulary/run_failure.h"
#include "speed/binary_rounding.h"
#include "speed/decimal_rounding.h"
#include "speed/number_grammar.h"

// The conversion in its steps: the grammar reads the text into a mantissa
// and a scale, the decimal rounding gives their value to 64 bits, and
// storing it as a double rounds a second time.

namespace torvelin {
namespace {

// A plain text's scale is from -18 to 0: a whole number, or a quotient by
// the reciprocal division. Written out rather than through
// decimalToExtended, whose other scales plain texts never reach.
double plainValue(const grammar::DecimalNumber& number) {
  if (number.mantissa == 0) return 0.0;
  if (number.scale == 0) {
    return binary::toDouble(decimal::wholeToExtended(number.negative, number.mantissa),
                            FailurePlace::shortWholeNumberTooLarge);
  }
  return binary::toDouble(decimal::dividedByPowerOfTen(number.negative, number.mantissa, -number.scale),
                          FailurePlace::shortDecimalTooLarge);
}

// Kept out of line: inlined, its larger frame would be set up for plain
// texts too.
[[gnu::noinline]] double decimalValue(std::string_view text) {
  const grammar::DecimalNumber number = grammar::readDecimalForm(text);
  if (number.mantissa == 0) return 0.0;
  if (number.scale > decimal::largestFiniteScale) {
    throw RunFailure(message::overflow, FailurePlace::lapTimeExponentTooLarge);
  }
  if (number.scale < decimal::smallestNonZeroScale) return number.negative ? -0.0 : 0.0;
  return binary::toDouble(decimal::decimalToExtended(number.negative, number.mantissa, number.scale),
                          FailurePlace::lapTimeTooLargeForDouble);
}

}  // namespace

double textToNumber(std::string_view text) {
  const std::string_view number = grammar::withoutLeadingBlanks(text);
  if (grammar::isIntegerForm(number)) return grammar::readIntegerForm(number);
  if (const auto plain = grammar::readPlainDecimal(number)) return plainValue(*plain);
  return decimalValue(number);
}

}  // namespace torvelin
