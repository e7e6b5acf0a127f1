/*
 * Adds level records to the catalogue and collects their names.
 */
#include "game/core/LevelsData.h"

#include <utility>

std::vector<std::string> LevelsList::GetAllNames() const {
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(Count()));
  for (const LevelData* level : *this) names.push_back(level->name);
  return names;
}

LevelData* LevelsData::AddLevel(LevelData record) {
  records_.push_back(std::make_unique<LevelData>(std::move(record)));
  // The list keeps a bare pointer, so records_ must own the record first.
  LevelData* added = records_.back().get();
  levels.Add(added);
  return added;
}
