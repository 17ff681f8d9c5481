// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The program's texts in a message box, which draws them in a proportional
// font and wraps each line at its own width: a terminal's columns and its
// hard line ends would wrap mid-phrase and make a box taller than the screen.

#include <string>
#include <string_view>

namespace torvelin::platform {

// `text` laid out for a box: each paragraph a line of its own, which the box
// wraps; an option's or a key's two columns as "NAME: what it does". Lines
// end in LF; empty lines stay.
std::string laidOutForABox(std::string_view text);

}  // namespace torvelin::platform
