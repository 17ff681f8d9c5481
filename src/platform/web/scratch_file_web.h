// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The page's scratch file: the browser gives a page no folder of its own,
// so what the program sets aside stays in the page's memory.

#include <memory>

#include "platform/scratch_file.h"

namespace torvelin::platform {

std::unique_ptr<ScratchFile> openPageScratchFile();

}  // namespace torvelin::platform
