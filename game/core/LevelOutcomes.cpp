// Level outcomes: rewards, completion bookkeeping, restart, previous level and skip.
#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/hud/UIManager.h"
#include "game/progress/CoinsStack.h"
#include "game/progress/GalleryProgress.h"
#include "game/progress/PlayerData.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "platform/World.h"

namespace TintoryGame::Managers {

void LevelManager::Reward(int coins) {
  PlayerData::Instance()->money += coins;
  if (UI::UIManager* hud = UI::UIManager::Instance()) hud->Invoke("OnMoneyValueChanged", 2.5f);
  engine::GameObject* heap = nullptr;
  if (rewardCoinsPrefab && rewardSpawnPos) {
    const engine::GameObject* proto = engine::Prototype(*rewardCoinsPrefab);
    heap = engine::Instantiate(*rewardCoinsPrefab,
                               rewardSpawnPos->position() + glm::vec3(0.0f, 0.0f, -0.5f),
                               proto->transform()->rotation());
  }
  Invoke("ShowFireworks", 1.0f);
  if (heap)
    if (auto* stack = heap->GetComponent<CoinsStack>()) stack->Animate(2.0f);
}

void LevelManager::ShowFireworks() {
  if (!fireworksPrefab || !rewardSpawnPos) return;
  const engine::GameObject* proto = engine::Prototype(*fireworksPrefab);
  engine::Instantiate(*fireworksPrefab, rewardSpawnPos->position(), proto->transform()->rotation());
}

void LevelManager::LevelComplete() {
  AnalyticsManager::Instance()->OnLevelCompleted();
  levelCompleted = true;
  PlayerData* profile = PlayerData::Instance();
  if (levelIndex >= 0 && levelIndex < static_cast<int>(profile->levelsCompleted.size()))
    profile->levelsCompleted[static_cast<size_t>(levelIndex)] = true;
  // The furthest point reached: replaying an earlier level never takes it back.
  profile->lastLevel = std::max(profile->lastLevel, profile->curLevel + 1);
  profile->SaveData();
}

bool LevelManager::BeginLeaving() {
  if (leaving_) return false;
  leaving_ = true;
  return true;
}

void LevelManager::RestartLevel() {
  if (leaving_) return;
  engine::Ref<LevelManager> self = this;  // the ad may call back after this scene is gone
  AdsManager::Instance()->ShowInterstitialAd("restart_interstitial", [self] {
    if (LevelManager* lm = self.Get()) lm->RestartInterstitialCallback();
  });
}

void LevelManager::RestartInterstitialCallback() {
  if (!BeginLeaving()) return;
  AnalyticsManager::Instance()->SendEvent("interstitial_restart_level");
  if (level->isSubLevel && level->mainLevel) {
    // Back to the family's first stage in the same cycle of the catalogue (the main level's
    // catalogue index alone would throw the player back whole cycles).
    const int mainIndex = GameManager::Instance()->levelsData->levels.IndexOf(level->mainLevel);
    if (mainIndex >= 0) PlayerData::Instance()->curLevel -= levelIndex - mainIndex;
  }
  engine::SceneManager::ReloadActiveScene();
}

void LevelManager::PrevLevel() {
  if (!BeginLeaving()) return;
  PlayerData* profile = PlayerData::Instance();
  --profile->curLevel;
  if (profile->curLevel < 0)
    profile->curLevel = GameManager::Instance()->levelsData->levels.Count() - 1;
  profile->SaveData();
  engine::SceneManager::ReloadActiveScene();
}

void LevelManager::SkipLevel() {
  if (leaving_) return;
  if (!GameManager::Instance()->testBuild) --PlayerData::Instance()->skipsCount;
  engine::Ref<LevelManager> self = this;
  AdsManager::Instance()->ShowRewardedVideo("skip_rewarded", [self] {
    if (LevelManager* lm = self.Get()) lm->SkipLevelRewardCallBack();
  });
}

void LevelManager::SkipLevelRewardCallBack() {
  if (!BeginLeaving()) return;
  PlayerData* profile = PlayerData::Instance();
  if (levelIndex >= 0 && levelIndex < static_cast<int>(profile->levelsCompleted.size()))
    profile->levelsCompleted[static_cast<size_t>(levelIndex)] = true;
  ++profile->curLevel;
  profile->lastLevel = std::max(profile->lastLevel, profile->curLevel);
  // A picture is credited as a win credits it: by a single level or a family's last stage.
  const int g = !level->isBonusLevel && IsLastStage(*level) ? level->galleryItemIndex : -1;
  if (GalleryProgressStep(g))
    if (UI::UIManager* hud = UI::UIManager::Instance()) hud->ShowGalleryPanel(g);
  profile->SaveData();
  AnalyticsManager::Instance()->SendEvent("rewarded_skip_level");
  engine::SceneManager::ReloadActiveScene();
}

}  // namespace TintoryGame::Managers
