/*
 * Checks blending and comparing of colours with two tables of cases, each run through one
 * parameterised test body. A row holds the inputs together with the expected result, so a new rule
 * needs only a new row. Blends are compared exactly, while reported differences get a tolerance of
 * 1e-6 because their inputs, such as 0.52f, are rounded. The rows share no state and can run in
 * any order.
 */
#include "game/mixing/ColorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace {

using engine::Color;
using TintoryGame::Utilities::Utils::CompareColors;
using TintoryGame::Utilities::Utils::MixColors;

// Compares unequal to everything, itself included, so results that should be NaN need std::isnan
// rather than an equality check.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct MixCase {
  const char* what;
  Color first;
  Color second;
  // Runs from 0 (all first) to 2 (all second) in the table, so the share of the second colour is
  // half the weight.
  float weight;
  Color expected;
};

class MixColorsTest : public ::testing::TestWithParam<MixCase> {};

// With weight 0.5 the second colour has a share of 0.25, so white over transparent black gives 1 -
// 0.25 = 0.75 in each channel, alpha included.
TEST_P(MixColorsTest, BlendsAllFourChannels) {
  const MixCase& c = GetParam();
  const Color mixed = MixColors(c.first, c.second, c.weight);
  EXPECT_EQ(mixed.r, c.expected.r);
  EXPECT_EQ(mixed.g, c.expected.g);
  EXPECT_EQ(mixed.b, c.expected.b);
  EXPECT_EQ(mixed.a, c.expected.a);
}

// Expected values are exact binary fractions, so the results must match bit for bit.
INSTANTIATE_TEST_SUITE_P(
    Cases, MixColorsTest,
    ::testing::Values(
        MixCase{"weight 1 goes halfway", {1, 0, 0, 1}, {0, 0, 1, 1}, 1, {0.5f, 0, 0.5f, 1}},
        MixCase{"weight 0.5 is three quarters first, alpha included",
                {1, 1, 1, 1},
                {0, 0, 0, 0},
                0.5f,
                {0.75f, 0.75f, 0.75f, 0.75f}},
        MixCase{"weight 0 keeps the first exactly",
                {0.123f, 0.456f, 0.789f, 0.3f},
                {1, 0, 1, 1},
                0,
                {0.123f, 0.456f, 0.789f, 0.3f}},
        MixCase{"weight 2 gives the second",
                {0.25f, 0.5f, 1, 1},
                {1, 0, 0.5f, 0},
                2,
                {1, 0, 0.5f, 0}}));

struct CompareCase {
  const char* what;
  Color first;
  Color second;
  float threshold;
  bool matches;
  float difference;  // NaN: the difference must come out NaN
};

class CompareColorsTest : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareColorsTest, JudgesTheLargestColourChannelDifference) {
  const CompareCase& c = GetParam();
  // No row expects -1, so a call that left the output untouched would fail every case.
  float difference = -1.0f;
  EXPECT_EQ(CompareColors(c.first, c.second, difference, c.threshold), c.matches);
  if (std::isnan(c.difference)) {
    EXPECT_TRUE(std::isnan(difference)) << difference;
  } else {
    EXPECT_NEAR(difference, c.difference, 1e-6f);
  }
}

// Several rows pin the edges of the rule. The 0.25 row is exact in binary and proves the limit
// inclusive; a difference of 1.5 would pass a raw threshold of 2 but fails once that is clamped to
// 1. NaN is tried in the first and last channels because a running maximum can lose it depending
// on the order of its operands.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareColorsTest,
    ::testing::Values(
        CompareCase{
            "alpha is ignored", {0.5f, 0.5f, 0.5f, 1}, {0.52f, 0.48f, 0.5f, 0}, 0.03f, true, 0.02f},
        CompareCase{"one channel too far", {0, 0, 0, 1}, {0, 0, 0.05f, 1}, 0.03f, false, 0.05f},
        CompareCase{
            "exactly at the threshold matches", {0, 0, 0, 1}, {0, 0.25f, 0, 1}, 0.25f, true, 0.25f},
        CompareCase{"threshold 2 acts as 1", {0, 0, 0, 1}, {1.5f, 0, 0, 1}, 2, false, 1.5f},
        CompareCase{
            "threshold 1 accepts any in-range pair", {0, 0, 0, 1}, {1, 1, 1, 1}, 1, true, 1},
        CompareCase{"a negative threshold acts as 0",
                    {0.3f, 0.6f, 0.9f, 1},
                    {0.3f, 0.6f, 0.9f, 0},
                    -1,
                    true,
                    0},
        CompareCase{"threshold 0 needs identical channels",
                    {0.3f, 0.6f, 0.9f, 1},
                    {0.3f, 0.6f, 0.91f, 1},
                    0,
                    false,
                    0.01f},
        CompareCase{"NaN in the last channel", {0, 0, kNaN, 1}, {0, 0, 0, 1}, 1, false, kNaN},
        CompareCase{"NaN in the first channel", {kNaN, 0, 0, 1}, {0, 0.5f, 0, 1}, 1, false, kNaN},
        CompareCase{"NaN threshold matches nothing", {0, 0, 0, 1}, {0, 0, 0, 1}, kNaN, false, 0}));

}  // namespace
