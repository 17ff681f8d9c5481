#pragma once

#include "platform/clock.h"

namespace torvelin::platform {

// Local time from the system clock.
class PosixClock final : public Clock {
 public:
  LocalTime now() override;
};

}  // namespace torvelin::platform
