#include "program/program_parts.h"

#include "platform/system_error.h"

namespace torvelin {

platform::StopRequestWatch* watchedStopRequests(platform::Platform& system) {
  try {
    return &system.watchStopRequests();
  } catch (const platform::SystemError&) {
    return nullptr;
  }
}

}  // namespace torvelin
