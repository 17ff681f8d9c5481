#include "posix_file_system.h"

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
  const FileHandle file = files.openReadWrite("/dev/full");
  EXPECT_EQ(0u, files.write(file, bytesOf("text that cannot be stored")));
  files.close(file);
}

TEST_F(PosixFiles, TheLockWaitsForTheOtherHolder) {
  scratch.writeFile("log.txt", "");
  const FileHandle first = files.openReadWrite("log.txt");
  const FileHandle second = files.openReadWrite("log.txt");
  files.lockExclusive(first);
  EXPECT_NE(0, flock(descriptorOf(second), LOCK_EX | LOCK_NB));  // held: a second holder must wait

  std::atomic<bool> firstClosed = false;
  std::atomic<bool> lockedAfterClose = false;
  std::thread waiter([&] {
    files.lockExclusive(second);
    lockedAfterClose = firstClosed.load();
  });
  std::this_thread::sleep_for(50ms);
  firstClosed = true;
  files.close(first);
  waiter.join();
  EXPECT_TRUE(lockedAfterClose);
  files.close(second);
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
  const FileHandle file = files.openReadOnly("pipe");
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
    const FileHandle file = files.openReadWrite("pipe");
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
  files.lockExclusive(first);
  std::thread interrupter = interruptSoon();
  std::thread releaser([&] {
    std::this_thread::sleep_for(200ms);
    files.close(first);
  });
  const auto error = errorOf([&] { files.lockExclusive(second); });
  interrupter.join();
  releaser.join();
  EXPECT_EQ(std::nullopt, error);
  EXPECT_EQ(1, signalsSeen.load());
  files.close(second);
}

}  // namespace
}  // namespace torvelin::platform
