#pragma once
// Whether the files of a folder may have changed: the game's tracks folder,
// followed while the records are shown live. The system tells of changes
// where it can (inotify, ReadDirectoryChangesW, the page's folder); where it
// cannot (a network share, some mounted folders), the watch reads the
// folder's entries again at intervals.

#include <chrono>
#include <memory>
#include <string>

namespace torvelin::platform {

// How often a watch that the system does not tell looks at the folder again.
inline constexpr std::chrono::milliseconds folderPollInterval{200};

class FolderWatch {
 public:
  virtual ~FolderWatch() = default;

  // True when an entry of the folder, or of a folder directly inside it, may
  // have changed since the last call: made, removed, renamed, written, or
  // given other permissions. Never waits; may be true with nothing changed
  // (a change undone, a queue of changes that overflowed), never false after
  // a change. A folder that is not there (yet) is watched for coming.
  virtual bool takeChanges() = 0;
  // The same once the system has told of a change, or `timeout` has passed,
  // or a signal came (POSIX); a watch that looks at the folder itself looks
  // again meanwhile, as often as it does.
  virtual bool waitForChanges(std::chrono::milliseconds timeout) = 0;
  // True while the system tells of the changes; false while the watch looks
  // at the folder itself every folderPollInterval, as takeChanges is called.
  virtual bool toldBySystem() const = 0;
};

}  // namespace torvelin::platform
