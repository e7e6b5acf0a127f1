// Random: the one source of randomness. `--seed N` fixes it so runs repeat; otherwise it is
// seeded from the clock. Code that wants "a new generator" draws its seed from here.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  static void Seed(uint64_t seed);  // fixes every later draw
  static void SeedFromClock();
  static std::mt19937_64& Generator();
  static uint64_t NewSeed();  // seed for a fresh generator
  static int Range(int minInclusive, int maxExclusive);
  static float Range(float minInclusive, float maxInclusive);
  static float Value();  // [0, 1]
};

}  // namespace engine
