#pragma once
// The gap between two lap times in seconds, exact to the thousandth: the
// lap times are the single-precision values the speeds come from, in
// thousandths of a second, and their exact difference is rounded to a whole
// thousandth only once, at the end.

#include <string>

namespace torvelin {

// `lapTime` minus `fastestLapTime`, both finite, in seconds with three
// decimals and a sign: "+0.077", "-1.250", "+0.000". A difference that lies
// halfway between two thousandths is rounded away from zero.
std::string lapTimeGapSeconds(float fastestLapTime, float lapTime);

// A finite single written out exactly in decimal, without an exponent:
// "31123", "31123.5", "-0.00000000000000000000000000000000000000000000140129846432...".
std::string exactDecimal(float value);

}  // namespace torvelin
