#include <gtest/gtest.h>

#include "platform/error_kind.h"
#include "vocabulary/file_failure.h"

namespace torvelin {
namespace {

// The kinds that only the command line tells apart in words: wherever a run
// meets them, the report shows what any other fault of the device shows.
TEST(FailureMessage, NamesAndLinksFailAsTheDeviceDoes) {
  using enum platform::ErrorKind;
  for (const FileStep step : {FileStep::enterDirectory, FileStep::openRecordFile, FileStep::readRecordFile,
                              FileStep::closeRecordFile, FileStep::openLog, FileStep::createLog, FileStep::reopenLog,
                              FileStep::useLog}) {
    for (const platform::ErrorKind kind : {linkLoop, nameTooLong, invalidName}) {
      EXPECT_EQ(failureMessage(step, deviceFault), failureMessage(step, kind))
          << static_cast<int>(step) << " " << platform::errorKindName(kind);
    }
  }
}

}  // namespace
}  // namespace torvelin
