// The platform of a POSIX system: the one place that names its classes.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>

#include "platform/platform.h"
#include "character_set_posix.h"
#include "clock_posix.h"
#include "file_system_posix.h"
#include "folder_watch_posix.h"
#include "standard_streams_posix.h"
#include "terminal_posix.h"
#include "stop_requests_posix.h"
#include "printer_posix.h"
#include "scratch_file_posix.h"
#include "terminfo_posix.h"

namespace torvelin::platform {
namespace {

class PosixPlatform final : public Platform {
 public:
  explicit PosixPlatform(bool outputClosed) : streams_(outputClosed) {
    // A closed pipe on standard output is a device error, not a silent death;
    // a file size limit makes the write fail (EFBIG), which is a full disk.
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
  }

  FileSystem& files() override { return files_; }
  Clock& clock() override { return clock_; }
  StandardStreams& streams() override { return streams_; }

  StopRequestWatch& watchStopRequests() override { return signals(); }

  bool terminalShowsScreen() override { return !terminalIsDumb(); }
  std::unique_ptr<CharacterSet> terminalCharacterSet() override { return std::make_unique<LocaleCharacterSet>(); }

  Terminal openTerminal() override {
    return std::make_unique<PosixTerminal>(streams_.inputIsTerminal(), signals());
  }

  std::unique_ptr<Printer> openPrinter() override { return std::make_unique<PosixSpoolerPrinter>(); }

  std::unique_ptr<FolderWatch> watchFolder(const std::string& path) override {
    return std::make_unique<PosixFolderWatch>(path);
  }

  std::unique_ptr<ScratchFile> openScratchFile() override { return openPosixScratchFile(); }

  [[noreturn]] void endProcess(const TerminationRequest& request) override {
    const int signalNumber = signalOf(request);
    ::signal(signalNumber, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signalNumber);
    ::_exit(128 + signalNumber);  // a signal whose default is to go on
  }

  // The terminal stays when the program ends.
  bool consoleIsItsOwn() override { return false; }
  void keepMessagesInView(std::string_view) override {}

 private:
  SignalWatch& signals() {
    if (!signals_) {
      signals_.emplace();
      streams_.wakeWith(*signals_);
    }
    return *signals_;
  }

  PosixFileSystem files_;
  PosixClock clock_;
  PosixStandardStreams streams_;
  std::optional<SignalWatch> signals_;  // outlives everything that takes its requests
};

}  // namespace

namespace {

// A standard descriptor left closed by the caller would be taken by the next
// file opened, and the program would read its own pipe or write the report
// into its log. Each closed one gets /dev/null before anything else is opened.
// Whether standard output was one of them: writing to it is then refused,
// as writing to the closed descriptor would have been.
bool fillClosedStandardDescriptors() {
  bool outputClosed = false;
  for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is this one: those below it are open.
    const int opened = ::open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened != descriptor) {
      // Nothing can be trusted to reach the user; ending is the only safe way.
      ::_exit(127);
    }
    if (descriptor == STDOUT_FILENO) outputClosed = true;
  }
  return outputClosed;
}

}  // namespace

std::vector<std::string> programArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::unique_ptr<Platform> makePlatform() {
  return std::make_unique<PosixPlatform>(fillClosedStandardDescriptors());
}

}  // namespace torvelin::platform
