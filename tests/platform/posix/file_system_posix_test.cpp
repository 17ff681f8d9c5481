#include "file_system_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>

#include "platform/system_error.h"
#include "support/system_calls.h"
#include "support/temp_directory.h"

namespace torvelin::platform {
namespace {

using testing::CurrentDirectoryGuard;
using testing::TempDirectory;
using namespace std::chrono_literals;


using testing::bytesOf;
using testing::errorOf;

class PosixFiles : public ::testing::Test {
 protected:
  TempDirectory scratch;
  CurrentDirectoryGuard inScratch{scratch.path()};
  PosixFileSystem files;
};

int descriptorOf(FileHandle file) { return static_cast<int>(file.value()); }

// A pipe or device as a handle of the file system, whose own opens refuse
// them: for the tests of reading and writing.
FileHandle openByHand(const char* path, int flags) {
  return FileHandle(static_cast<std::uintptr_t>(::open(path, flags | O_CLOEXEC)));
}

TEST_F(PosixFiles, OpensNothingInAppendMode) {
  scratch.writeFile("log.txt", "");
  const FileHandle file = files.openReadWriteLocked("log.txt", [] {}).handle;
  EXPECT_EQ(0, fcntl(descriptorOf(file), F_GETFL) & O_APPEND);
  files.close(file);
}

TEST_F(PosixFiles, OpensEveryFileCloseOnExec) {
  scratch.writeFile("a.txt", "a");
  for (const FileHandle file : {files.openReadOnly("a.txt"), files.openReadWriteLocked("a.txt", [] {}).handle}) {
    EXPECT_NE(0, fcntl(descriptorOf(file), F_GETFD) & FD_CLOEXEC);
    files.close(file);
  }
}

TEST_F(PosixFiles, AFullDeviceGivesAShortCountInsteadOfAnError) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full on this system";
  const FileHandle file = openByHand("/dev/full", O_WRONLY);
  EXPECT_EQ(0u, files.writeAt(file, 0, bytesOf("text that cannot be stored")));
  files.close(file);
}

// A write that the file-size limit cuts short stores what fits, goes on where
// that ended and tells the short count, as a full disk does.
TEST_F(PosixFiles, AWriteCutShortGoesOnAndTellsWhatWasStored) {
  scratch.writeFile("log.txt", "");
  const FileHandle file = files.openReadWriteLocked("log.txt", [] {}).handle;
  struct sigaction ignore {}, previousAction {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(0, sigaction(SIGXFSZ, &ignore, &previousAction));
  rlimit previousLimit{};
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &previousLimit));
  const rlimit limit{1000, previousLimit.rlim_max};
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limit));
  const std::string data(4000, 'x');
  const std::size_t stored = files.writeAt(file, 10, bytesOf(data));
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &previousLimit));
  ASSERT_EQ(0, sigaction(SIGXFSZ, &previousAction, nullptr));
  files.close(file);
  EXPECT_EQ(990u, stored);
  std::ifstream written(scratch.path() / "log.txt", std::ios::binary);
  EXPECT_EQ(std::string(10, '\0') + std::string(990, 'x'),
            std::string(std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>()));
}

// A game directory from an archive may hold links, pipes and devices where
// files belong. None of them may block the open, and a file that is written
// is never reached through a link.
TEST_F(PosixFiles, OpensRegularFilesOnlyAndWritesThroughNoLink) {
  scratch.writeFile("target.txt", "kept");
  ASSERT_EQ(0, mkfifo("fifo", 0600));
  ASSERT_EQ(0, symlink("/dev/zero", "zero-link"));
  ASSERT_EQ(0, symlink("target.txt", "file-link"));
  ASSERT_EQ(0, symlink("missing.txt", "dangling-link"));
  ASSERT_EQ(0, mkdir("directory", 0700));
  struct Case {
    const char* what;
    std::function<void()> open;
    std::optional<ErrorKind> error;
  } cases[] = {
      {"a FIFO, read", [&] { files.openReadOnly("fifo"); }, ErrorKind::notRegularFile},
      {"a FIFO, written", [&] { files.openReadWriteLocked("fifo", [] {}); }, ErrorKind::notRegularFile},
      {"a link to a device", [&] { files.openReadOnly("zero-link"); }, ErrorKind::notRegularFile},
      {"a device", [&] { files.openReadOnly("/dev/null"); }, ErrorKind::notRegularFile},
      {"a directory, read", [&] { files.openReadOnly("directory"); }, ErrorKind::isDirectory},
      {"a link to a file, read", [&] { files.close(files.openReadOnly("file-link")); }, std::nullopt},
      {"a link to a file, written", [&] { files.openReadWriteLocked("file-link", [] {}); }, ErrorKind::notRegularFile},
      {"a dangling link, written", [&] { files.openReadWriteLocked("dangling-link", [] {}); },
       ErrorKind::notRegularFile},
      {"a dangling link, created", [&] { files.createFile("dangling-link"); }, ErrorKind::alreadyExists},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.error, errorOf(c.open)) << c.what;
  }
  EXPECT_FALSE(std::filesystem::exists(scratch.path() / "missing.txt"));
  // A regular file reads as usual: the open's non-blocking flag means
  // nothing to it.
  const FileHandle file = files.openReadOnly("file-link");
  std::array<std::byte, 8> buffer{};
  EXPECT_EQ(4u, files.read(file, buffer));
  files.close(file);

  // A FIFO whose lock another program holds is refused as at once: the
  // lock is waited for only on a regular file.
  const int holder = ::open("fifo", O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_EQ(0, flock(holder, LOCK_EX));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ErrorKind::notRegularFile, errorOf([&] { files.openReadWriteLocked("fifo", [] {}); }));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
  ::close(holder);
}

// The length comes from the file as the lock finds it: what the holder
// wrote while the second open waited counts.
TEST_F(PosixFiles, TheLockWaitsForTheOtherHolder) {
  scratch.writeFile("log.txt", "");
  const FileHandle first = files.openReadWriteLocked("log.txt", [] {}).handle;
  const int other = ::open("log.txt", O_RDWR | O_CLOEXEC);
  EXPECT_NE(0, flock(other, LOCK_EX | LOCK_NB));  // held: a second holder must wait
  ::close(other);

  std::atomic<bool> firstClosed = false;
  std::atomic<bool> lockedAfterClose = false;
  LockedFile second{FileHandle(0), 0, {}};
  std::thread waiter([&] {
    second = files.openReadWriteLocked("log.txt", [] {});
    lockedAfterClose = firstClosed.load();
  });
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(5u, files.writeAt(first, 0, bytesOf("block")));
  firstClosed = true;
  files.close(first);
  waiter.join();
  EXPECT_TRUE(lockedAfterClose);
  EXPECT_EQ(5u, second.length);
  files.close(second.handle);
}

// A run stopped with Ctrl+S or Ctrl+Z while it holds the lock may never let
// go: the wait gives up after about 2 s with a sharing violation, and looks
// at the keyboard and the signals every few hundredths meanwhile.
TEST_F(PosixFiles, TheLockWaitIsBoundedAndChecksMeanwhile) {
  scratch.writeFile("log.txt", "");
  const int holder = ::open("log.txt", O_RDWR | O_CLOEXEC);
  ASSERT_EQ(0, flock(holder, LOCK_EX));
  const auto openDescriptors = [] {
    const std::filesystem::directory_iterator entries("/proc/self/fd");
    return std::distance(begin(entries), end(entries));
  };
  const auto openBefore = openDescriptors();
  int checks = 0;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ErrorKind::sharingViolation,
            errorOf([&] { files.openReadWriteLocked("log.txt", [&] { ++checks; }); }));
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, 1900ms);
  EXPECT_LT(waited, 3500ms);
  EXPECT_GE(checks, 20);

  // A check that throws (Break, a signal that ends the run) ends the wait.
  const auto breakStart = std::chrono::steady_clock::now();
  checks = 0;
  EXPECT_THROW(files.openReadWriteLocked("log.txt", [&] {
    if (++checks == 3) throw std::runtime_error("break");
  }),
               std::runtime_error);
  EXPECT_LT(std::chrono::steady_clock::now() - breakStart, 1000ms);
  // The timer is gone with the wait: nothing interrupts a sleep afterwards.
  EXPECT_EQ(0, ::usleep(200'000));
  EXPECT_EQ(openBefore, openDescriptors()) << "a wait that failed left the file open";
  ::close(holder);
}

// ---- interrupted calls ----

std::atomic<int> signalsSeen = 0;
extern "C" void countSignal(int) { ++signalsSeen; }

// Delivers SIGUSR1 without SA_RESTART, so a blocked call comes back with EINTR.
class InterruptedCalls : public PosixFiles {
 protected:
  void SetUp() override {
    struct sigaction action {};
    action.sa_handler = countSignal;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(0, sigaction(SIGUSR1, &action, &previous_));
    signalsSeen = 0;
    ASSERT_EQ(0, mkfifo("pipe", 0600));
  }
  void TearDown() override { sigaction(SIGUSR1, &previous_, nullptr); }

  // Interrupts the calling thread once it has had time to block.
  std::thread interruptSoon() {
    return std::thread([target = pthread_self()] {
      std::this_thread::sleep_for(100ms);
      pthread_kill(target, SIGUSR1);
    });
  }

 private:
  struct sigaction previous_ {};
};

TEST_F(InterruptedCalls, AnInterruptedReadIsRetried) {
  const int writer = ::open("pipe", O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  const FileHandle file = openByHand("pipe", O_RDONLY);
  std::thread interrupter = interruptSoon();
  std::thread feeder([writer] {
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(4, ::write(writer, "data", 4));
  });
  std::array<std::byte, 16> buffer{};
  std::size_t count = 0;
  const auto error = errorOf([&] { count = files.read(file, buffer); });
  interrupter.join();
  feeder.join();
  EXPECT_EQ(std::nullopt, error);
  EXPECT_EQ(1, signalsSeen.load());
  EXPECT_EQ("data", std::string(reinterpret_cast<const char*>(buffer.data()), count));
  files.close(file);
  ::close(writer);
}

TEST_F(InterruptedCalls, AnInterruptedLockWaitIsRetried) {
  scratch.writeFile("log.txt", "");
  const FileHandle first = files.openReadWriteLocked("log.txt", [] {}).handle;
  std::thread interrupter = interruptSoon();
  std::thread releaser([&] {
    std::this_thread::sleep_for(200ms);
    files.close(first);
  });
  LockedFile second{FileHandle(0), 0, {}};
  const auto error = errorOf([&] { second = files.openReadWriteLocked("log.txt", [] {}); });
  interrupter.join();
  releaser.join();
  EXPECT_EQ(std::nullopt, error);
  EXPECT_EQ(1, signalsSeen.load());
  files.close(second.handle);
}

}  // namespace
}  // namespace torvelin::platform
