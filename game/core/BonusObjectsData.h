// The bonus-object catalogue: the objects a bonus level draws for its carousel.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/core/RecordList.h"
#include "platform/Assets.h"

struct BonusObjectData {
  std::string name;
  int reward = 30;
  const engine::Template* gameObjectPrefab = nullptr;
  float paintThreshold = 0.5f;
};

class BonusObjectsList : public RecordList<BonusObjectData> {};

// Owns its records and lists them in `bonusObjects`; not copyable (records are shared by
// identity).
class BonusObjectsData {
 public:
  BonusObjectsData() = default;
  BonusObjectsData(const BonusObjectsData&) = delete;
  BonusObjectsData& operator=(const BonusObjectsData&) = delete;
  BonusObjectsData(BonusObjectsData&&) = default;
  BonusObjectsData& operator=(BonusObjectsData&&) = default;
  ~BonusObjectsData() = default;

  BonusObjectsList bonusObjects;

  BonusObjectData* AddBonusObject(BonusObjectData record = {}) {
    records_.push_back(std::make_unique<BonusObjectData>(std::move(record)));
    bonusObjects.Add(records_.back().get());
    return records_.back().get();
  }

 private:
  std::vector<std::unique_ptr<BonusObjectData>> records_;
};
