// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The scratch file of a POSIX system: a file in $TMPDIR (or /tmp) that has
// no name from the moment it exists, so nothing is left of it whatever
// ends the program.

#include <memory>

#include "platform/scratch_file.h"

namespace torvelin::platform {

std::unique_ptr<ScratchFile> openPosixScratchFile();

}  // namespace torvelin::platform
