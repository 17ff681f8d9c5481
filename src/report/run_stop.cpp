#include "report/run_stop.h"

#include "report/failure_guide.h"

namespace torvelin {

StoppedBy stoppedBy(const RunFailure& failure, const RunProgress& progress) {
  return {failure.message(), addressText({progress.step, failure.place()}), failure.path()};
}

void closeOpenFiles(LogChannel& log, RecordFileReader& records) noexcept {
  log.closeAfterFailure();
  try {
    records.closeTrackRecordFile();
  } catch (...) {
    // The first failure is the one to tell.
  }
}

}  // namespace torvelin
