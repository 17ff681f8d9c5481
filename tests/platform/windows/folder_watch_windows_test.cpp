#include "folder_watch_windows.h"

#include <gtest/gtest.h>

#include "platform/folder_watch_contract.h"

namespace torvelin::platform {
namespace {

using Means = WindowsFolderWatch::Means;

testing::MakeFolderWatch watches(Means means) {
  return [means](const std::string& path) { return std::make_unique<WindowsFolderWatch>(path, means); };
}

TEST(WindowsFolderWatch, ReadDirectoryChangesTellsOfEveryChangeAndNothingElse) {
  testing::checkFolderWatch(watches(Means::systemWhereItCan), true);
}

TEST(WindowsFolderWatch, PollingTellsOfEveryChangeAndNothingElse) {
  testing::checkFolderWatch(watches(Means::pollingOnly), false);
}

TEST(WindowsFolderWatch, TheWaitEndsAtAChange) {
  testing::checkFolderWatchWaits(watches(Means::systemWhereItCan));
  testing::checkFolderWatchWaits(watches(Means::pollingOnly));
}

TEST(WindowsFolderWatch, AFolderThatComesIsWatchedOnceItIsThere) {
  testing::checkFolderWatchFollowsAFolderThatComes(watches(Means::systemWhereItCan));
  testing::checkFolderWatchFollowsAFolderThatComes(watches(Means::pollingOnly));
}

}  // namespace
}  // namespace torvelin::platform
