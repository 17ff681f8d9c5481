#include "folder_watch_posix.h"

#include <gtest/gtest.h>

#include "platform/folder_watch_contract.h"

namespace torvelin::platform {
namespace {

using Means = PosixFolderWatch::Means;

testing::MakeFolderWatch watches(Means means) {
  return [means](const std::string& path) { return std::make_unique<PosixFolderWatch>(path, means); };
}

TEST(PosixFolderWatch, InotifyTellsOfEveryChangeAndNothingElse) {
  testing::checkFolderWatch(watches(Means::systemWhereItCan), true);
}

TEST(PosixFolderWatch, PollingTellsOfEveryChangeAndNothingElse) {
  testing::checkFolderWatch(watches(Means::pollingOnly), false);
}

TEST(PosixFolderWatch, TheWaitEndsAtAChange) {
  testing::checkFolderWatchWaits(watches(Means::systemWhereItCan));
  testing::checkFolderWatchWaits(watches(Means::pollingOnly));
}

TEST(PosixFolderWatch, AFolderThatComesIsWatchedOnceItIsThere) {
  testing::checkFolderWatchFollowsAFolderThatComes(watches(Means::systemWhereItCan));
  testing::checkFolderWatchFollowsAFolderThatComes(watches(Means::pollingOnly));
}

}  // namespace
}  // namespace torvelin::platform
