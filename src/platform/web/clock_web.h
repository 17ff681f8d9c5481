#pragma once

#include "platform/clock.h"

namespace torvelin::platform {

// The browser's local time, in the time zone the player's system is set to.
class BrowserClock final : public Clock {
 public:
  LocalTime now() override;
};

}  // namespace torvelin::platform
