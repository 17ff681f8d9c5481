#include <gtest/gtest.h>

#include <filesystem>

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

TEST(PageFiles, NumbersThePagesInTheOrderShown) {
  testing::FakeImageFileWriter writer;
  vga::PageFiles pages("shots", writer);
  pages.savePage(screenWith("one"));
  pages.savePage(screenWith("two"));
  EXPECT_EQ(2, pages.pagesSaved());
  EXPECT_FALSE(pages.failed());
  ASSERT_EQ(2u, writer.files.size());
  EXPECT_EQ(rasterisePage(screenWith("two")).indices,
            testing::readIndexedPng(writer.files.at((fs::absolute("shots") / "page-2.png").string())).indices);
}

TEST(PageFiles, AFailedPageEndsTheSavingAndIsKeptForTheEnd) {
  testing::FakeImageFileWriter writer;
  writer.refuseFromWrite = 2;
  vga::PageFiles pages("shots", writer);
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

TEST(PageFiles, ADirectoryThatCannotBeUsedIsRefusedAtOnce) {
  testing::FakeImageFileWriter writer;
  writer.refuseDirectory = "Permission denied";
  try {
    vga::PageFiles pages("/shots", writer);
    FAIL();
  } catch (const vga::PageImageError& error) {
    EXPECT_STREQ("cannot save pages in '/shots': Permission denied", error.what());
  }
}

TEST(DiskImageFileWriter, MakesTheDirectoryAndWritesWholeFiles) {
  testing::TempDirectory temp;
  const fs::path directory = temp.path() / "new" / "shots";
  vga::DiskImageFileWriter writer;
  vga::PageFiles pages(directory.string(), writer);
  pages.savePage(screenWith("one"));
  pages.savePage(screenWith("two"));
  ASSERT_FALSE(pages.failed()) << pages.fault();
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::string>{"page-1.png", "page-2.png"}), names) << "nothing else is left there";

  // A second run replaces the pages.
  vga::PageFiles again(directory.string() + "/", writer);
  again.savePage(screenWith("three"));
  EXPECT_EQ(rasterisePage(screenWith("three")).indices,
            testing::readIndexedPng(testing::readFileBytes((directory / "page-1.png").string())).indices);
}

TEST(DiskImageFileWriter, RefusesAPlaceThatIsNoDirectory) {
  testing::TempDirectory temp;
  temp.writeFile("taken", "a file");
  vga::DiskImageFileWriter writer;
  for (const fs::path& place : {temp.path() / "taken", temp.path() / "taken" / "below"}) {
    try {
      vga::PageFiles pages(place.string(), writer);
      ADD_FAILURE() << place;
    } catch (const vga::PageImageError& error) {
      EXPECT_NE(std::string::npos, std::string(error.what()).find("cannot save pages in '" + place.string() + "': "))
          << error.what();
    }
  }
}

TEST(DiskImageFileWriter, ARefusedWriteLeavesNoPartOfTheImage) {
  // /dev/full refuses every write as a full disk does; a link to it stands
  // where the partial file goes.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  testing::TempDirectory temp;
  fs::create_symlink("/dev/full", temp.path() / "page-1.png.part");
  vga::DiskImageFileWriter writer;
  try {
    writer.writeFile((temp.path() / "page-1.png").string(), std::string(8192, 'x'));
    FAIL();
  } catch (const vga::PageImageError& error) {
    // The temporary directory's own disk has room: the write just failed.
    EXPECT_STREQ("the file cannot be written", error.what());
  }
  EXPECT_FALSE(fs::exists(temp.path() / "page-1.png"));
  EXPECT_FALSE(fs::is_symlink(temp.path() / "page-1.png.part"));
}

}  // namespace
}  // namespace torvelin
