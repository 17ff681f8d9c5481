#pragma once

#include "platform/clock.h"

namespace torvelin::platform {

// The local time as the system keeps it, to the millisecond.
class WindowsClock final : public Clock {
 public:
  LocalTime now() override;
};

}  // namespace torvelin::platform
