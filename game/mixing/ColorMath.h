// Colour arithmetic of the game logic: blending a landed drop into the vessel's colour and
// judging how close two colours are. Colours are used exactly as stored (no colour space).
#pragma once

#include "platform/Color.h"

// `Utils` is the game's static utility class; a namespace lets other files add to it.
namespace TintoryGame::Utilities::Utils {

// (first * (2 - w) + second * w) / 2 on all four channels: w = 1 moves the first colour
// halfway to the second, w = 0 leaves it as it is, w = 2 gives the second colour.
engine::Color MixColors(engine::Color firstColor, engine::Color secondColor, float mixingSpeed);

// Largest r/g/b difference (alpha ignored) goes to `difference`; true when it is within
// `threshold` clamped to 0..1. A NaN channel gives a NaN difference and never matches.
bool CompareColors(engine::Color firstColor, engine::Color secondColor, float& difference,
                   float threshold);

}  // namespace TintoryGame::Utilities::Utils
