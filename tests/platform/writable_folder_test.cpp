// The folder the program writes into but does not own, on the system built
// for: nothing is written through a link or outside the folder, on every
// system the same.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "platform/writable_folder.h"
#include "support/system_calls.h"
#include "support/temp_directory.h"

namespace torvelin::platform {
namespace {

namespace fs = std::filesystem;
using testing::bytesOf;
using testing::errorOf;

std::string contentOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A link at `link` to `target`, or false where the system makes none for
// this user.
bool makeLink(const fs::path& target, const fs::path& link) {
  std::error_code error;
  fs::create_symlink(target, link, error);
  return !error;
}

class WritableFolderTest : public ::testing::Test {
 protected:
  testing::TempDirectory temp;
  const fs::path here = temp.path() / "pages";
  const fs::path victim = temp.path() / "victim.txt";

  void SetUp() override {
    temp.writeFile("victim.txt", "keep me");
    fs::create_directory(here);
  }
  std::unique_ptr<WritableFolder> open() { return openWritableFolder(here.string()); }
  // The name of this process's first attempt at a new file of `stem`.
  std::string firstAttempt(std::string_view stem) {
    const std::unique_ptr<WritableFolder> scratch = openWritableFolder((temp.path() / "scratch").string());
    std::string name = scratch->writeNewFile(stem, {});
    scratch->remove(name);
    return name;
  }
};

TEST_F(WritableFolderTest, MakesTheFolderAndTheFoldersOnTheWay) {
  const fs::path nested = temp.path() / "new" / "nested" / "pages";
  const std::unique_ptr<WritableFolder> folder = openWritableFolder(nested.string() + "/");
  EXPECT_TRUE(fs::is_directory(nested));
  folder->writeNewFile("x-", bytesOf("x"));
  EXPECT_EQ(1, std::distance(fs::directory_iterator(nested), fs::directory_iterator()));
  // Opened again, it is the same folder.
  EXPECT_NO_THROW(openWritableFolder(nested.string()));
}

TEST_F(WritableFolderTest, AFileInTheWayIsNoFolder) {
  temp.writeFile("taken", "a file");
  for (const fs::path& place : {temp.path() / "taken", temp.path() / "taken" / "below"}) {
    EXPECT_EQ(ErrorKind::missingPath, errorOf([&] { openWritableFolder(place.string()); })) << place;
  }
  EXPECT_EQ("a file", contentOf(temp.path() / "taken"));
}

TEST_F(WritableFolderTest, ANewFileHasANameOfItsOwnAndAllItsBytes) {
  const std::unique_ptr<WritableFolder> folder = open();
  const std::string first = folder->writeNewFile(".page-1-", bytesOf("one"));
  const std::string second = folder->writeNewFile(".page-1-", bytesOf("two"));
  EXPECT_TRUE(first.starts_with(".page-1-") && first.ends_with("-0.part")) << first;
  EXPECT_TRUE(second.ends_with("-1.part")) << second << ": the first name is taken";
  EXPECT_EQ("one", contentOf(here / first));
  EXPECT_EQ("two", contentOf(here / second));
}

TEST_F(WritableFolderTest, ANameTakenByALinkIsPassedOverAndNothingIsWrittenThroughIt) {
  const std::string name = firstAttempt(".page-1-");
  if (!makeLink(victim, here / name)) GTEST_SKIP() << "no symbolic links here";
  ASSERT_TRUE(makeLink(temp.path() / "nowhere", here / (name.substr(0, name.size() - 6) + "1.part")));
  const std::unique_ptr<WritableFolder> folder = open();
  const std::string written = folder->writeNewFile(".page-1-", bytesOf("page"));
  EXPECT_TRUE(written.ends_with("-2.part")) << written;
  EXPECT_EQ("keep me", contentOf(victim));
  EXPECT_FALSE(fs::exists(temp.path() / "nowhere")) << "a link that leads nowhere made its target";
  EXPECT_TRUE(fs::is_symlink(here / name));
  EXPECT_EQ("page", contentOf(here / written));
}

TEST_F(WritableFolderTest, AReplacedLinkIsReplacedItselfAndARemovedOneIsRemovedItself) {
  if (!makeLink(victim, here / "page-1.png") || !makeLink(victim, here / "page-2.png")) {
    GTEST_SKIP() << "no symbolic links here";
  }
  const std::unique_ptr<WritableFolder> folder = open();
  folder->replace(folder->writeNewFile("x-", bytesOf("page")), "page-1.png");
  EXPECT_FALSE(fs::is_symlink(here / "page-1.png"));
  EXPECT_EQ("page", contentOf(here / "page-1.png"));
  folder->remove("page-2.png");
  EXPECT_FALSE(fs::exists(fs::symlink_status(here / "page-2.png")));
  EXPECT_EQ("keep me", contentOf(victim));
  EXPECT_NO_THROW(folder->remove("page-2.png")) << "an entry already gone";
}

TEST_F(WritableFolderTest, OnlyRegularFilesAreListedAndHaveAnIdentity) {
  temp.writeFile("pages/page-1.png", "x");
  fs::create_directory(here / "page-2.png");
  const bool links = makeLink(victim, here / "page-3.png");
  const std::unique_ptr<WritableFolder> folder = open();
  EXPECT_EQ(std::vector<std::string>{"page-1.png"}, folder->regularFiles());
  EXPECT_TRUE(folder->identityOf("page-1.png"));
  EXPECT_FALSE(folder->identityOf("page-2.png"));
  if (links) {
    EXPECT_FALSE(folder->identityOf("page-3.png"));
  }
  EXPECT_FALSE(folder->identityOf("page-4.png"));
}

TEST_F(WritableFolderTest, AFileKeepsItsIdentityInItsNewPlace) {
  const std::unique_ptr<WritableFolder> folder = open();
  const std::string written = folder->writeNewFile("x-", bytesOf("a"));
  const std::optional<FileIdentity> before = folder->identityOf(written);
  folder->replace(written, "page-1.png");
  EXPECT_EQ(before, folder->identityOf("page-1.png"));
  folder->replace(folder->writeNewFile("x-", bytesOf("b")), "page-1.png");
  EXPECT_NE(before, folder->identityOf("page-1.png"));
}

// The other holder is another thread: a Windows mutex is its thread's, and
// the thread that holds it may take it again.
TEST_F(WritableFolderTest, TheLockIsHeldByOneHolderAtATime) {
  const std::unique_ptr<WritableFolder> one = open();
  const std::unique_ptr<WritableFolder> other = open();
  one->lock();
  std::optional<ErrorKind> refusal;
  std::chrono::steady_clock::duration waited{};
  std::thread([&] {
    const auto start = std::chrono::steady_clock::now();
    refusal = errorOf([&] { other->lock(); });
    waited = std::chrono::steady_clock::now() - start;
  }).join();
  EXPECT_EQ(ErrorKind::sharingViolation, refusal);
  EXPECT_GE(waited, std::chrono::seconds(1)) << "it waits first";
  one->unlock();
  std::thread([&] {
    refusal = errorOf([&] { other->lock(); });
    if (!refusal) other->unlock();
  }).join();
  EXPECT_EQ(std::nullopt, refusal);
}

TEST_F(WritableFolderTest, ARelativePathIsTakenFromTheCurrentDirectory) {
  const testing::CurrentDirectoryGuard inTemp(temp.path());
  const fs::path absolute = absolutePath("pages/below");
  EXPECT_TRUE(absolute.is_absolute()) << absolute;
  EXPECT_EQ(fs::canonical(here), fs::canonical(absolute.parent_path()));
  EXPECT_FALSE(fs::exists(here / "below")) << "nothing is made";
}

}  // namespace
}  // namespace torvelin::platform
