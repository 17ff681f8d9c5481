// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The scratch file of a POSIX system: a file in $TMPDIR (or /tmp) that has
// no name from the moment it exists, so nothing is left of it whatever
// ends the program.

#include <memory>
#include <string>

#include "platform/scratch_file.h"

namespace torvelin::platform {

std::unique_ptr<ScratchFile> openPosixScratchFile();

// A file open for reading and writing in `folder` that never has a name,
// where the system and the folder's file system can make one; -1 where not,
// and the scratch file is then made under a name that goes at once. Each
// system's own (scratch_file_<system>.cpp).
int openUnnamedFile(const std::string& folder);

}  // namespace torvelin::platform
