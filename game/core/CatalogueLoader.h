// Loads the content catalogues from `<contentDir>/catalogues/` (format in
// content/catalogues/README.md): `vessels.json` and, for each build type k = 1..4,
// `levels_k.json`, `bonus_objects_k.json` and `gallery_k.json`. Asset fields name assets of an
// engine::AssetStore, which must outlive the catalogues.
#pragma once

#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

#include "game/core/BonusObjectsData.h"
#include "game/core/GalleryItemsData.h"
#include "game/core/LevelsData.h"
#include "game/core/VesselsData.h"
#include "platform/Assets.h"

namespace TintoryGame {

inline constexpr int kBuildTypeCount = 4;
// A bonus level draws this many distinct objects from its bonus catalogue.
inline constexpr int kBonusObjectsPerLevel = 5;

// Everything the game reads from the catalogue files. Element k - 1 of each variant array
// belongs to build type k. Moving keeps every record where it is, but the catalogue objects
// themselves move: hand out pointers to them only once this sits in its final place.
struct Catalogues {
  VesselsData vesselsData;
  std::array<LevelsData, kBuildTypeCount> levelsDataVariants;
  std::array<BonusObjectsData, kBuildTypeCount> bonusObjectsVariants;
  std::array<GalleryItemsData, kBuildTypeCount> galleryItemsVariants;
};

// A catalogue file that cannot be used. what() is the full message naming the file and, where
// they apply, the record (index and name) and the field.
class CatalogueError : public std::runtime_error {
 public:
  CatalogueError(const std::string& message, std::string file, int recordIndex = -1,
                 std::string recordName = {}, std::string field = {})
      : std::runtime_error(message),
        file_(std::move(file)),
        recordIndex_(recordIndex),
        recordName_(std::move(recordName)),
        field_(std::move(field)) {}

  const std::string& File() const { return file_; }
  int RecordIndex() const { return recordIndex_; }  // -1 when the fault is not in one record
  const std::string& RecordName() const { return recordName_; }
  const std::string& Field() const { return field_; }

 private:
  std::string file_;
  int recordIndex_;
  std::string recordName_;
  std::string field_;
};

// The whole folder; throws CatalogueError on the first fault found.
Catalogues LoadCatalogues(const std::filesystem::path& contentDir,
                          const engine::AssetStore& assets);

// One file each; throw CatalogueError.
VesselsData LoadVesselsFile(const std::filesystem::path& file, const engine::AssetStore& assets);
LevelsData LoadLevelsFile(const std::filesystem::path& file, const engine::AssetStore& assets);
GalleryItemsData LoadGalleryFile(const std::filesystem::path& file,
                                 const engine::AssetStore& assets);
BonusObjectsData LoadBonusObjectsFile(const std::filesystem::path& file,
                                      const engine::AssetStore& assets);

// The same checks on text already in memory (tools, fuzzing); `fileName` is the name the
// messages give the text.
VesselsData ParseVessels(const std::string& text, const std::string& fileName,
                         const engine::AssetStore& assets);
LevelsData ParseLevels(const std::string& text, const std::string& fileName,
                       const engine::AssetStore& assets);
GalleryItemsData ParseGallery(const std::string& text, const std::string& fileName,
                              const engine::AssetStore& assets);
BonusObjectsData ParseBonusObjects(const std::string& text, const std::string& fileName,
                                   const engine::AssetStore& assets);

}  // namespace TintoryGame
