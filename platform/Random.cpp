/*
 * Draws come from one function-local 64-bit Mersenne Twister, seeded from the steady clock on
 * first use; nothing locks it, so draws must not overlap across threads.
 */
#include "platform/Random.h"

#include <chrono>

namespace engine {
namespace {
std::mt19937_64& Gen() {
  static std::mt19937_64 gen(
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return gen;
}
}  // namespace

void Random::Seed(uint64_t seed) {
  Gen().seed(seed);
}
void Random::SeedFromClock() {
  Gen().seed(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}
std::mt19937_64& Random::Generator() {
  return Gen();
}
uint64_t Random::NewSeed() {
  return Gen()();
}
int Random::Range(int minInclusive, int maxExclusive) {
  // An empty or reversed range returns the minimum without drawing, so the generator's sequence
  // does not advance. Range(0, 3) yields 0, 1 or 2.
  if (maxExclusive <= minInclusive) return minInclusive;
  return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Gen());
}
float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  return std::uniform_real_distribution<float>(minInclusive, maxInclusive)(Gen());
}
float Random::Value() {
  return Range(0.0f, 1.0f);
}

}  // namespace engine
