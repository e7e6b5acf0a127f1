// The level catalogue: LevelData records, the LevelsList that orders them and the LevelsData
// catalogue that owns them. A level's index everywhere in the game is its place in `levels`.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/core/RecordList.h"
#include "platform/Assets.h"
#include "platform/Color.h"

struct LevelData;

class LevelsList : public RecordList<LevelData> {
 public:
  // The `name` of every record in list order; an empty name stays an empty entry.
  std::vector<std::string> GetAllNames() const;
};

struct LevelData {
  std::string name;
  const engine::Sprite* picture = nullptr;
  int reward = 30;
  const engine::Template* levelObj = nullptr;
  bool isRotating = false;
  bool isTransparent = false;
  bool hasTutorial = false;
  bool isBonusLevel = false;
  bool isSubLevel = false;
  std::string mainLevelName;
  // The next three are rebuilt from `isSubLevel`/`mainLevelName` whenever a catalogue variant
  // is selected; content never sets them.
  int subLevelIndex = 0;
  LevelData* mainLevel = nullptr;
  LevelsList subLevels;
  int galleryItemIndex = -1;
  float paintCompleteThreshold = 1.0f;
  engine::Color targetColor = engine::Color::White();
  const engine::Texture* paintTextureMask = nullptr;
  engine::Color leftFlowColor = engine::Color::White();
  engine::Color rightFlowColor = engine::Color::White();
  bool addFlowOnStart = false;
  engine::Color startFlowColor = engine::Color::White();
  bool addAutoFlow = false;
  engine::Color autoFlowColor = engine::Color::White();
};

// Owns its records (their addresses never change, even when the catalogue is moved) and lists
// them in `levels`. Not copyable: a copy would hold different records under the same names
// while `mainLevel`/`subLevels` still pointed at the originals.
class LevelsData {
 public:
  LevelsData() = default;
  LevelsData(const LevelsData&) = delete;
  LevelsData& operator=(const LevelsData&) = delete;
  LevelsData(LevelsData&&) = default;
  LevelsData& operator=(LevelsData&&) = default;
  ~LevelsData() = default;

  LevelsList levels;

  // Takes the record into the catalogue and appends it to `levels`.
  LevelData* AddLevel(LevelData record = {});

 private:
  std::vector<std::unique_ptr<LevelData>> records_;
};
