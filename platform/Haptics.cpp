/*
 * Counts every pulse request in an atomic, then forwards it to the installed device if there is
 * one.
 */
#include "platform/Haptics.h"

#include <atomic>

namespace engine {

namespace {
HapticsDevice* device = nullptr;
std::atomic<int64_t> sent{0};
}  // namespace

void Haptics::Use(HapticsDevice* d) {
  device = d;
}
void Haptics::Pulse(int kind) {
  ++sent;
  if (device) device->Pulse(kind);
}
int64_t Haptics::pulsesSent() {
  return sent.load();
}

}  // namespace engine
