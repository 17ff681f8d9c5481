// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The scratch file of Windows: a temporary file in the user's folder for
// temporary files, which the system deletes as its handle closes, also when
// the program is ended.

#include <memory>

#include "platform/scratch_file.h"

namespace torvelin::platform {

std::unique_ptr<ScratchFile> openWindowsScratchFile();

}  // namespace torvelin::platform
