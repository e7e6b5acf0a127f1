// Haptics: the device's vibration motor as game code reaches it. The desktop has none, so the
// pulses are only counted; a phone's host installs a device that plays them.
#pragma once

#include <cstdint>

namespace engine {

class HapticsDevice {
 public:
  virtual ~HapticsDevice() = default;
  virtual void Pulse(int kind) = 0;  // must not block
};

class Haptics {
 public:
  static void Use(HapticsDevice* device);  // not owned
  static void Pulse(int kind);
  static int64_t pulsesSent();  // pulses that reached the device layer since start-up
};

}  // namespace engine
