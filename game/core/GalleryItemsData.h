// The gallery catalogue: one GalleryItemData per picture. A picture's index is its place in
// `galleryItems` (levels name it by `galleryItemIndex`, the profile keeps progress per index).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/core/RecordList.h"
#include "platform/Assets.h"

struct GalleryItemData {
  std::string name;
  const engine::Sprite* galleryButtonIcon = nullptr;
  const engine::Sprite* picture = nullptr;
  const engine::Sprite* indicatorBackground = nullptr;
  const engine::Sprite* indicatorIcon = nullptr;
  // Counted from the levels whenever a catalogue variant is selected; content never sets it.
  int levelsInGalleryItem = 0;
};

class GalleryItemsList : public RecordList<GalleryItemData> {};

// Owns its records and lists them in `galleryItems`; not copyable (records are shared by
// identity).
class GalleryItemsData {
 public:
  GalleryItemsData() = default;
  GalleryItemsData(const GalleryItemsData&) = delete;
  GalleryItemsData& operator=(const GalleryItemsData&) = delete;
  GalleryItemsData(GalleryItemsData&&) = default;
  GalleryItemsData& operator=(GalleryItemsData&&) = default;
  ~GalleryItemsData() = default;

  GalleryItemsList galleryItems;

  GalleryItemData* AddGalleryItem(GalleryItemData record = {}) {
    records_.push_back(std::make_unique<GalleryItemData>(std::move(record)));
    galleryItems.Add(records_.back().get());
    return records_.back().get();
  }

 private:
  std::vector<std::unique_ptr<GalleryItemData>> records_;
};
