#include "file_system_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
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
  const FileHandle file = files.openReadWrite("log.txt");
  EXPECT_EQ(0, fcntl(descriptorOf(file), F_GETFL) & O_APPEND);
  files.close(file);
}

TEST_F(PosixFiles, OpensEveryFileCloseOnExec) {
  scratch.writeFile("a.txt", "a");
  for (const FileHandle file : {files.openReadOnly("a.txt"), files.openReadWrite("a.txt")}) {
    EXPECT_NE(0, fcntl(descriptorOf(file), F_GETFD) & FD_CLOEXEC);
    files.close(file);
  }
}

TEST_F(PosixFiles, AFullDeviceGivesAShortCountInsteadOfAnError) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full on this system";
  const FileHandle file = openByHand("/dev/full", O_WRONLY);
  EXPECT_EQ(0u, files.write(file, bytesOf("text that cannot be stored")));
  files.close(file);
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
      {"a FIFO, written", [&] { files.openReadWrite("fifo"); }, ErrorKind::notRegularFile},
      {"a link to a device", [&] { files.openReadOnly("zero-link"); }, ErrorKind::notRegularFile},
      {"a device", [&] { files.openReadOnly("/dev/null"); }, ErrorKind::notRegularFile},
      {"a directory, read", [&] { files.openReadOnly("directory"); }, ErrorKind::isDirectory},
      {"a link to a file, read", [&] { files.close(files.openReadOnly("file-link")); }, std::nullopt},
      {"a link to a file, written", [&] { files.openReadWrite("file-link"); }, ErrorKind::notRegularFile},
      {"a dangling link, written", [&] { files.openReadWrite("dangling-link"); }, ErrorKind::notRegularFile},
      {"a dangling link, created", [&] { files.createFile("dangling-link"); }, ErrorKind::alreadyExists},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.error, errorOf(c.open)) << c.what;
  }
  EXPECT_FALSE(std::filesystem::exists(scratch.path() / "missing.txt"));
  // A file opened for reading reads as usual: the open's non-blocking flag
  // is gone again.
  const FileHandle file = files.openReadOnly("file-link");
  EXPECT_EQ(0, fcntl(descriptorOf(file), F_GETFL) & O_NONBLOCK);
  files.close(file);
}

TEST_F(PosixFiles, TheLockWaitsForTheOtherHolder) {
  scratch.writeFile("log.txt", "");
  const FileHandle first = files.openReadWrite("log.txt");
  const FileHandle second = files.openReadWrite("log.txt");
  files.lockExclusive(first, [] {});
  EXPECT_NE(0, flock(descriptorOf(second), LOCK_EX | LOCK_NB));  // held: a second holder must wait

  std::atomic<bool> firstClosed = false;
  std::atomic<bool> lockedAfterClose = false;
  std::thread waiter([&] {
    files.lockExclusive(second, [] {});
    lockedAfterClose = firstClosed.load();
  });
  std::this_thread::sleep_for(50ms);
  firstClosed = true;
  files.close(first);
  waiter.join();
  EXPECT_TRUE(lockedAfterClose);
  files.close(second);
}

// A run stopped with Ctrl+S or Ctrl+Z while it holds the lock may never let
// go: the wait gives up after about 2 s with a sharing violation, and looks
// at the keyboard and the signals every few hundredths meanwhile.
TEST_F(PosixFiles, TheLockWaitIsBoundedAndChecksMeanwhile) {
  scratch.writeFile("log.txt", "");
  const int holder = ::open("log.txt", O_RDWR | O_CLOEXEC);
  ASSERT_EQ(0, flock(holder, LOCK_EX));
  const FileHandle file = files.openReadWrite("log.txt");
  int checks = 0;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ErrorKind::sharingViolation, errorOf([&] { files.lockExclusive(file, [&] { ++checks; }); }));
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, 1900ms);
  EXPECT_LT(waited, 3500ms);
  EXPECT_GE(checks, 20);

  // A check that throws (Break, a signal that ends the run) ends the wait.
  const auto breakStart = std::chrono::steady_clock::now();
  checks = 0;
  EXPECT_THROW(files.lockExclusive(file, [&] {
    if (++checks == 3) throw std::runtime_error("break");
  }),
               std::runtime_error);
  EXPECT_LT(std::chrono::steady_clock::now() - breakStart, 1000ms);
  // The timer is gone with the wait: nothing interrupts a sleep afterwards.
  EXPECT_EQ(0, ::usleep(200'000));
  files.close(file);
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

// More than the pipe holds: the write blocks and is interrupted, either
// before it has stored anything (the pipe was full from the start) or after
// part of the data; either way it must go on until all of it is stored.
TEST_F(InterruptedCalls, AnInterruptedWriteGoesOnUntilEverythingIsStored) {
  for (const bool pipeFullAtStart : {false, true}) {
    SCOPED_TRACE(pipeFullAtStart ? "pipe full at the start" : "pipe empty at the start");
    signalsSeen = 0;
    const int reader = ::open("pipe", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const FileHandle file = openByHand("pipe", O_WRONLY);
    ASSERT_EQ(0, fcntl(reader, F_SETFL, 0));
    std::string expected;
    if (pipeFullAtStart) {
      ASSERT_EQ(0, fcntl(descriptorOf(file), F_SETFL, O_NONBLOCK));
      while (::write(descriptorOf(file), "p", 1) == 1) expected += 'p';
      ASSERT_EQ(0, fcntl(descriptorOf(file), F_SETFL, 0));
    }
    const std::string data(1 << 20, 'x');
    expected += data;
    std::string received;
    std::thread interrupter = interruptSoon();
    std::thread drainer([&] {
      std::this_thread::sleep_for(200ms);
      std::array<char, 65536> chunk{};
      for (;;) {
        const ssize_t count = ::read(reader, chunk.data(), chunk.size());
        if (count <= 0) break;
        received.append(chunk.data(), static_cast<std::size_t>(count));
      }
    });
    std::size_t stored = 0;
    const auto error = errorOf([&] { stored = files.write(file, bytesOf(data)); });
    files.close(file);  // the drainer then sees the end, however much was stored
    interrupter.join();
    drainer.join();
    EXPECT_EQ(std::nullopt, error);
    EXPECT_EQ(data.size(), stored);
    EXPECT_EQ(1, signalsSeen.load());
    EXPECT_EQ(expected.size(), received.size());
    EXPECT_TRUE(expected == received);
    ::close(reader);
  }
}

TEST_F(InterruptedCalls, AnInterruptedLockWaitIsRetried) {
  scratch.writeFile("log.txt", "");
  const FileHandle first = files.openReadWrite("log.txt");
  const FileHandle second = files.openReadWrite("log.txt");
  files.lockExclusive(first, [] {});
  std::thread interrupter = interruptSoon();
  std::thread releaser([&] {
    std::this_thread::sleep_for(200ms);
    files.close(first);
  });
  const auto error = errorOf([&] { files.lockExclusive(second, [] {}); });
  interrupter.join();
  releaser.join();
  EXPECT_EQ(std::nullopt, error);
  EXPECT_EQ(1, signalsSeen.load());
  files.close(second);
}

}  // namespace
}  // namespace torvelin::platform
