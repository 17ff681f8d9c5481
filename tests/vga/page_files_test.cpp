#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "support/expect_throws.h"
#include "support/fake_image_writer.h"
#include "support/png_reading.h"
#include "support/temp_directory.h"
#include "vga/page_files.h"

namespace torvelin {
namespace {

namespace fs = std::filesystem;

ScreenModel screenWith(std::string_view text) {
  ScreenModel screen;
  screen.write(text);
  return screen;
}

std::vector<std::string> namesIn(const fs::path& directory) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::uint8_t> pageIn(const fs::path& file) {
  return testing::readIndexedPng(testing::readFileBytes(file.string())).indices;
}

TEST(PageFiles, NumbersThePagesInTheOrderShown) {
  auto owned = std::make_unique<testing::FakeImageFileWriter>();
  testing::FakeImageFileWriter& writer = *owned;
  vga::PageFiles pages("shots", std::move(owned));
  pages.prepare();
  pages.savePage(screenWith("one"));
  pages.savePage(screenWith("two"));
  EXPECT_EQ(2, pages.pagesSaved());
  EXPECT_FALSE(pages.failed());
  ASSERT_EQ(2u, writer.files.size());
  EXPECT_EQ(rasterisePage(screenWith("two")).indices, testing::readIndexedPng(writer.files.at("page-2.png")).indices);
}

TEST(PageFiles, AFailedPageEndsTheSavingAndIsKeptForTheEnd) {
  auto owned = std::make_unique<testing::FakeImageFileWriter>();
  testing::FakeImageFileWriter& writer = *owned;
  writer.refuseFromWrite = 2;
  vga::PageFiles pages("shots", std::move(owned));
  pages.prepare();
  pages.savePage(screenWith("one"));
  pages.savePage(screenWith("two"));  // does not throw: the run goes on
  writer.refuseFromWrite = 0;
  pages.savePage(screenWith("three"));  // not saved: no gap in the numbering
  EXPECT_EQ(1, pages.pagesSaved());
  EXPECT_TRUE(pages.failed());
  EXPECT_EQ("cannot save page image '" + (fs::path("shots") / "page-2.png").string() +
                "': the disk is full",
            pages.fault());
  EXPECT_EQ(1u, writer.files.size());
}

TEST(PageFiles, ADirectoryThatCannotBeUsedIsRefusedWhenPrepared) {
  auto writer = std::make_unique<testing::FakeImageFileWriter>();
  writer->refuseDirectory = "permission denied";
  vga::PageFiles pages("/shots", std::move(writer));  // only the place is fixed
  EXPECT_TRUE(testing::throwsWithMessage<Refusal>([&] { pages.prepare(); },
                                                  "cannot save pages in '/shots': permission denied"));
}

TEST(PageNames, AreExactlyPageAndANumber) {
  for (const char* name : {"page-1.png", "page-10.png", "page-123456789.png"}) EXPECT_TRUE(vga::isPageName(name)) << name;
  for (const char* name : {"page-.png", "page-01.png", "page-0.png", "page-1.PNG", "page-1.png.part", "xpage-1.png",
                           "page-1a.png", "page--1.png", "page-1.png~", "notes.txt"}) {
    EXPECT_FALSE(vga::isPageName(name)) << name;
  }
}

TEST(DiskImageFileWriter, MakesTheDirectoryAndWritesWholeFiles) {
  testing::TempDirectory temp;
  const fs::path directory = temp.path() / "new" / "shots";
  vga::PageFiles pages(directory.string());
  EXPECT_FALSE(fs::exists(directory)) << "made only when prepared";
  pages.prepare();
  EXPECT_EQ(std::vector<std::string>{}, namesIn(directory)) << "the probe is gone";
  pages.savePage(screenWith("one"));
  pages.savePage(screenWith("two"));
  ASSERT_FALSE(pages.failed()) << pages.fault();
  EXPECT_EQ((std::vector<std::string>{"page-1.png", "page-2.png"}), namesIn(directory)) << "nothing else is left there";
  EXPECT_EQ(rasterisePage(screenWith("two")).indices, pageIn(directory / "page-2.png"));
}

TEST(DiskImageFileWriter, RefusesAPlaceThatIsNoDirectory) {
  testing::TempDirectory temp;
  temp.writeFile("taken", "a file");
  for (const fs::path& place : {temp.path() / "taken", temp.path() / "taken" / "below"}) {
    vga::PageFiles pages(place.string());
    EXPECT_TRUE(testing::throwsWithMessage<Refusal>([&] { pages.prepare(); },
                                                    "cannot save pages in '" + place.string() + "': not a directory"))
        << place;
  }
}

// A run's first page clears the pages an earlier run left, and only those:
// regular files named as pages, nothing else.
TEST(DiskImageFileWriter, TheFirstPageRemovesTheEarlierRunsPagesAndNothingElse) {
  testing::TempDirectory temp;
  for (const char* name : {"shots/page-1.png", "shots/page-2.png", "shots/page-3.png", "shots/page-17.png",
                           "shots/page-01.png", "shots/page-x.png", "shots/notes.txt", "victim.png"}) {
    temp.writeFile(name, "earlier");
  }
  const fs::path directory = temp.path() / "shots";
  fs::create_directory(directory / "page-4.png");
  std::error_code noLinks;
  fs::create_symlink(temp.path() / "victim.png", directory / "page-5.png", noLinks);
  vga::PageFiles pages(directory.string());
  pages.prepare();
  EXPECT_TRUE(fs::exists(directory / "page-3.png")) << "nothing is removed before a page is saved";
  pages.savePage(screenWith("one"));
  ASSERT_FALSE(pages.failed()) << pages.fault();
  std::vector<std::string> expected{"notes.txt", "page-01.png", "page-1.png", "page-4.png", "page-x.png"};
  if (!noLinks) expected.insert(expected.begin() + 4, "page-5.png");
  EXPECT_EQ(expected, namesIn(directory));
  EXPECT_EQ(rasterisePage(screenWith("one")).indices, pageIn(directory / "page-1.png"));
  EXPECT_EQ("earlier", testing::readFileBytes((temp.path() / "victim.png").string()));
}

// Runs side by side: the one that saved its first page last has the
// directory; an earlier one stops saving and says why, with no fault.
TEST(DiskImageFileWriter, ALaterRunTakesTheDirectoryAndTheEarlierOneStops) {
  testing::TempDirectory temp;
  const fs::path directory = temp.path() / "shots";
  vga::PageFiles earlier(directory.string());
  vga::PageFiles later(directory.string());
  earlier.prepare();
  later.prepare();
  earlier.savePage(screenWith("earlier one"));
  earlier.savePage(screenWith("earlier two"));
  later.savePage(screenWith("later one"));
  earlier.savePage(screenWith("earlier three"));
  later.savePage(screenWith("later two"));
  EXPECT_EQ(2, earlier.pagesSaved());
  EXPECT_FALSE(earlier.failed());
  EXPECT_EQ("pages from page-3.png on not saved in '" + directory.string() + "': page-1.png there is no longer this run's",
            earlier.notice());
  EXPECT_FALSE(later.failed()) << later.fault();
  EXPECT_EQ("", later.notice());
  EXPECT_EQ((std::vector<std::string>{"page-1.png", "page-2.png"}), namesIn(directory));
  EXPECT_EQ(rasterisePage(screenWith("later one")).indices, pageIn(directory / "page-1.png"));
  EXPECT_EQ(rasterisePage(screenWith("later two")).indices, pageIn(directory / "page-2.png"));
}

// The watch saves its pages again after each change: each takes its own
// page's place, so that every page stays there, whole, all along, and an
// image source that shows one never finds it missing.
TEST(DiskImageFileWriter, PagesSavedOverAgainReplaceTheirOwnAndLeaveTheOthers) {
  testing::TempDirectory temp;
  const fs::path directory = temp.path() / "shots";
  vga::PageFiles pages(directory.string());
  pages.prepare();
  pages.startOver();  // before any page: the first still begins the run's pages
  for (const char* text : {"one", "two", "three"}) pages.savePage(screenWith(text));
  pages.startOver();
  pages.savePage(screenWith("one again"));
  EXPECT_EQ((std::vector<std::string>{"page-1.png", "page-2.png", "page-3.png"}), namesIn(directory));
  EXPECT_EQ(rasterisePage(screenWith("two")).indices, pageIn(directory / "page-2.png"));
  pages.savePage(screenWith("two again"));
  ASSERT_FALSE(pages.failed()) << pages.fault();
  EXPECT_EQ(rasterisePage(screenWith("one again")).indices, pageIn(directory / "page-1.png"));
  EXPECT_EQ(rasterisePage(screenWith("two again")).indices, pageIn(directory / "page-2.png"));
  EXPECT_EQ(rasterisePage(screenWith("three")).indices, pageIn(directory / "page-3.png"));

  // A later run's first page takes the directory from the pages saved
  // again, and the next time they are saved, they take it back, saying so.
  vga::PageFiles later(directory.string());
  later.prepare();
  later.savePage(screenWith("later one"));
  pages.startOver();
  pages.savePage(screenWith("one once more"));
  pages.savePage(screenWith("two once more"));
  EXPECT_EQ("", pages.notice());
  EXPECT_EQ("pages in '" + directory.string() + "' taken back from another run", pages.mended());
  EXPECT_EQ(rasterisePage(screenWith("one once more")).indices, pageIn(directory / "page-1.png"));
  EXPECT_EQ((std::vector<std::string>{"page-1.png", "page-2.png"}), namesIn(directory));
  later.savePage(screenWith("later two"));
  EXPECT_NE("", later.notice());
  pages.startOver();
  EXPECT_EQ("", pages.mended());
}

// The watch's pages after a change: three, "<text> one" to "<text> three",
// each in the place of the one before.
void saveSet(vga::PageFiles& pages, const std::string& text) {
  pages.startOver();
  for (const char* page : {" one", " two", " three"}) pages.savePage(screenWith(text + page));
}

// Why a fault cannot be made on this system, as this user; none where it can.
const char* cannotBeMadeHere(const char* onWindows, const char* asRoot = nullptr) {
#if defined(_WIN32)
  (void)asRoot;
  return onWindows;
#else
  (void)onWindows;
  return ::geteuid() == 0 ? asRoot : nullptr;
#endif
}

// A passing fault stops one set of the pages saved again, with the reason;
// the next set after it has passed is saved whole, and says so. A folder
// removed is made again.
TEST(DiskImageFileWriter, PagesSavedAgainHealOnceAFaultPasses) {
  struct Case {
    const char* label;
    std::function<void(const fs::path&)> fault;
    std::function<void(const fs::path&)> healing;
    std::string reason;
    const char* notHere;  // why the fault cannot be made here; none where it can
  } cases[] = {
      {"the folder removed", [](const fs::path& directory) { fs::remove_all(directory); }, [](const fs::path&) {},
       "no such directory", cannotBeMadeHere("a folder is written by its name, so a folder made again is simply used")},
      {"the folder made read-only",
       [](const fs::path& directory) { fs::permissions(directory, fs::perms::owner_read | fs::perms::owner_exec); },
       [](const fs::path& directory) { fs::permissions(directory, fs::perms::owner_all); }, "permission denied",
       cannotBeMadeHere("a folder's read-only attribute does not stop files in it", "root writes into a read-only folder")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    testing::TempDirectory temp;
    const fs::path directory = temp.path() / "shots";
    vga::PageFiles pages(directory.string());
    pages.prepare();
    if (c.notHere != nullptr) {
      std::cout << "skipped \"" << c.label << "\": " << c.notHere << "\n";
      continue;
    }
    saveSet(pages, "first");
    c.fault(directory);
    saveSet(pages, "second");
    ASSERT_TRUE(pages.failed());
    EXPECT_EQ("cannot save page image '" + (directory / "page-1.png").string() + "': " + c.reason, pages.fault());
    c.healing(directory);
    saveSet(pages, "fourth");
    ASSERT_FALSE(pages.failed()) << pages.fault();
    EXPECT_EQ("pages saved in '" + directory.string() + "' again", pages.mended());
    EXPECT_EQ((std::vector<std::string>{"page-1.png", "page-2.png", "page-3.png"}), namesIn(directory));
    EXPECT_EQ(rasterisePage(screenWith("fourth three")).indices, pageIn(directory / "page-3.png"));
  }
}

#if defined(_WIN32)
// An image source rereading a page holds it open without sharing its
// deletion, and Windows refuses to replace it meanwhile. The set that met it
// fails, saying so; the next one after the reader lets go is saved whole.
TEST(DiskImageFileWriter, APageAReaderHoldsIsSavedAgainOnceItLetsGo) {
  testing::TempDirectory temp;
  const fs::path directory = temp.path() / "shots";
  vga::PageFiles pages(directory.string());
  pages.prepare();
  saveSet(pages, "first");
  const HANDLE reader = ::CreateFileW((directory / "page-2.png").wstring().c_str(), GENERIC_READ, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, reader);
  saveSet(pages, "second");
  EXPECT_TRUE(pages.failed());
  EXPECT_EQ("cannot save page image '" + (directory / "page-2.png").string() + "': permission denied", pages.fault());
  ::CloseHandle(reader);
  saveSet(pages, "third");
  ASSERT_FALSE(pages.failed()) << pages.fault();
  EXPECT_EQ("pages saved in '" + directory.string() + "' again", pages.mended());
  EXPECT_EQ((std::vector<std::string>{"page-1.png", "page-2.png", "page-3.png"}), namesIn(directory));
  const std::pair<const char*, const char*> saved[] = {{"page-1.png", "third one"}, {"page-2.png", "third two"},
                                                        {"page-3.png", "third three"}};
  for (const auto& [name, text] : saved) EXPECT_EQ(rasterisePage(screenWith(text)).indices, pageIn(directory / name));
}
#endif

}  // namespace
}  // namespace torvelin
