/*
 * Adds one finished share to a picture's progress in the profile, caps it at 100 and plays a cue
 * on the step that completes it. The profile is changed in memory only; saving is left to the
 * caller.
 */
#include "game/progress/GalleryProgress.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/core/GameManager.h"
#include "game/progress/PlayerData.h"
#include "platform/audio/Audio.h"

namespace TintoryGame {

bool IsGalleryItemComplete(float progress) {
  // At 100 the tolerance is 0.0001, so 99.99995 counts as complete and 99.999 does not.
  const float tolerance = std::max(0.000001f * std::max(std::fabs(progress), 100.0f),
                                   8.0f * std::numeric_limits<float>::denorm_min());
  return std::fabs(progress - 100.0f) < tolerance;
}

bool GalleryProgressStep(int itemIndex) {
  const GalleryItemsData* gallery = Managers::GameManager::Instance()->galleryItemsData;
  Managers::PlayerData* profile = Managers::PlayerData::Instance();
  if (!gallery || itemIndex < 0 || itemIndex >= gallery->galleryItems.Count() ||
      itemIndex >= static_cast<int>(profile->galleryItemProgress.size()))
    return false;
  const float n = static_cast<float>(gallery->galleryItems[itemIndex]->levelsInGalleryItem);
  const float share = (1.0f / n) * 100.0f;  // n = 0 gives an infinite share: complete at once
  float& progress = profile->galleryItemProgress[static_cast<size_t>(itemIndex)];
  // Read before the share is added, so further steps on a complete picture return true without
  // repeating the cue.
  const bool wasComplete = IsGalleryItemComplete(progress);
  progress = progress + share;
  if (progress > 100.0f) progress = 100.0f;
  const bool complete = IsGalleryItemComplete(progress);
  if (complete && !wasComplete) engine::Audio::Cue("GalleryComplete");
  return complete;
}

}  // namespace TintoryGame
