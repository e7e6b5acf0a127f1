#include "content/ContentAssets.h"

#include <functional>
#include <memory>
#include <string>

namespace TintoryContent {

namespace {

constexpr int kPlaceholderSize = 4;

// The objects to paint, one template per level object; each also has a preview sprite.
constexpr const char* kLevelObjects[] = {
    "apple",     "teapot",    "fish",    "house_walls", "house_roof", "house_door",
    "boat_hull", "boat_sail", "balloon", "umbrella",    "cake",
};
constexpr const char* kVesselTemplates[] = {"vessel_beaker", "vessel_jar", "vessel_flask"};
constexpr const char* kVesselIcons[] = {"icon_beaker", "icon_jar", "icon_flask"};
constexpr const char* kBonusTemplates[] = {"bonus_cup", "bonus_ball", "bonus_duck",
                                           "bonus_hat", "bonus_boot", "bonus_kite"};
constexpr const char* kGalleryPictures[] = {"farm", "sea", "kitchen"};

engine::Texture* AddTexture(engine::AssetStore& store, const std::string& name,
                            engine::Color colour) {
  auto texture = std::make_unique<engine::Texture>();
  texture->name = name;
  texture->width = kPlaceholderSize;
  texture->height = kPlaceholderSize;
  texture->pixels.assign(kPlaceholderSize * kPlaceholderSize, colour);
  return store.Add(std::move(texture));
}

// Each sprite shows its own flat-coloured texture; the colour only tells sprites apart.
void AddSprite(engine::AssetStore& store, const std::string& name) {
  const size_t hash = std::hash<std::string>{}(name);
  const engine::Color colour(static_cast<float>(hash & 0xFF) / 255.0f,
                             static_cast<float>((hash >> 8) & 0xFF) / 255.0f,
                             static_cast<float>((hash >> 16) & 0xFF) / 255.0f, 1.0f);
  auto sprite = std::make_unique<engine::Sprite>();
  sprite->name = name;
  sprite->texture = AddTexture(store, name + "_image", colour);
  store.Add(std::move(sprite));
}

// An empty object tree until the real meshes exist.
void AddTemplate(engine::AssetStore& store, const std::string& name) {
  auto objectTemplate = std::make_unique<engine::Template>();
  objectTemplate->name = name;
  objectTemplate->build = [](engine::GameObject&) {};
  store.Add(std::move(objectTemplate));
}

// A paint mask: texels that are exactly transparent black lie outside the paintable area.
// This one leaves the one-texel border out, so three quarters of it count.
void AddBorderMask(engine::AssetStore& store, const std::string& name) {
  engine::Texture* mask = AddTexture(store, name, engine::Color::White());
  for (int y = 0; y < mask->height; ++y) {
    for (int x = 0; x < mask->width; ++x) {
      if (x == 0 || y == 0)
        mask->pixels[static_cast<size_t>(y * mask->width + x)] = engine::Color::Clear();
    }
  }
}

}  // namespace

void RegisterPlaceholderAssets(engine::AssetStore& store) {
  for (const char* object : kLevelObjects) {
    AddTemplate(store, std::string("obj_") + object);
    AddSprite(store, std::string("preview_") + object);
  }
  for (const char* name : kVesselTemplates) AddTemplate(store, name);
  for (const char* name : kVesselIcons) AddSprite(store, name);
  for (const char* name : kBonusTemplates) AddTemplate(store, name);
  for (const char* picture : kGalleryPictures) {
    AddSprite(store, std::string("gallery_") + picture + "_button");
    AddSprite(store, std::string("gallery_") + picture + "_picture");
    AddSprite(store, std::string("indicator_") + picture);
  }
  AddSprite(store, "indicator_background");
  AddBorderMask(store, "mask_apple");
}

}  // namespace TintoryContent
