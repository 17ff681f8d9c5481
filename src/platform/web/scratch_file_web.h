// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The page's scratch file: a file of the origin's private file system, in
// the tab's own folder there, so that what the program sets aside is on the
// disk and not in the tab's memory; in the page's memory where the browser
// has no such file system.

#include <memory>

#include "platform/scratch_file.h"

namespace torvelin::platform {

std::unique_ptr<ScratchFile> openPageScratchFile();

}  // namespace torvelin::platform
