// The vessel catalogue: one VesselData per vessel the shop offers. A vessel's index is its
// place in `vessels` (the profile's selected and purchased vessels refer to it).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/core/RecordList.h"
#include "platform/Assets.h"

struct VesselData {
  std::string name;
  const engine::Sprite* picture = nullptr;
  int cost = 30;
  const engine::Template* gamePrefab = nullptr;
};

class VesselsList : public RecordList<VesselData> {};

// Owns its records and lists them in `vessels`; not copyable (records are shared by identity).
class VesselsData {
 public:
  VesselsData() = default;
  VesselsData(const VesselsData&) = delete;
  VesselsData& operator=(const VesselsData&) = delete;
  VesselsData(VesselsData&&) = default;
  VesselsData& operator=(VesselsData&&) = default;
  ~VesselsData() = default;

  VesselsList vessels;

  VesselData* AddVessel(VesselData record = {}) {
    records_.push_back(std::make_unique<VesselData>(std::move(record)));
    vessels.Add(records_.back().get());
    return records_.back().get();
  }

 private:
  std::vector<std::unique_ptr<VesselData>> records_;
};
