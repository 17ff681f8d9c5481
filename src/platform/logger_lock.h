// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The lock a watch holds while it logs a game's folder: one watch at a time
// among all on that folder appends its reports, the others only show. It is
// the watches' own, apart from the log's lock that every run takes for each
// block, so a plain run beside a watch is never kept waiting by it. The
// system lets it go when the process ends, however it ends.

#include <memory>
#include <string>

namespace torvelin::platform {

class LoggerLock {
 public:
  virtual ~LoggerLock() = default;
  // Takes the lock where no other watch holds it. True while this one does:
  // once taken, it is held until the lock is destroyed. Throws SystemError
  // where the folder cannot be opened (it is not there yet).
  virtual bool tryTake() = 0;
};

// The lock of the game whose tracks folder is `tracksFolder`, taken from the
// current directory as it is at each try. Nothing is opened or taken yet,
// and nothing is ever written.
std::unique_ptr<LoggerLock> openLoggerLock(const std::string& tracksFolder);

}  // namespace torvelin::platform
