#pragma once

// What terminfo says about the terminal type in TERM.

#include "platform/keys.h"

namespace torvelin::platform {

// True when TERM is unset or empty, or names a terminal that cannot place
// its cursor ("dumb"): such a terminal is given plain text. A type that
// terminfo does not know is taken to be able to.
bool terminalIsDumb();

// The key strings that terminfo lists for the terminal type in TERM, the
// cursor keys in both of their modes; none when terminfo has no entry for
// that type.
KeySequences terminfoKeySequences();

}  // namespace torvelin::platform
