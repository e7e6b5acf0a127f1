#include "content/ContentAssets.h"

#include "content/art/Pictures.h"
#include "content/scene/SceneParts.h"

#include <functional>
#include <memory>
#include <string>

#include "content/meshes/Primitives.h"
#include "content/objects/ObjectKit.h"
#include "platform/Object.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace TintoryContent {

namespace {

constexpr int kPlaceholderSize = 4;

// The objects to paint (content/objects); each also has a preview sprite.
constexpr const char* kLevelObjects[] = {
    "apple",     "teapot",    "fish",    "house_walls", "house_roof", "house_door",
    "boat_hull", "boat_sail", "balloon", "umbrella",    "cake",
};
constexpr const char* kVesselTemplates[] = {"vessel_beaker", "vessel_jar", "vessel_flask"};
constexpr const char* kVesselIcons[] = {"icon_beaker", "icon_jar", "icon_flask"};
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

void AddTemplate(engine::AssetStore& store, const std::string& name,
                 std::function<void(engine::GameObject&)> build) {
  auto objectTemplate = std::make_unique<engine::Template>();
  objectTemplate->name = name;
  objectTemplate->build = std::move(build);
  store.Add(std::move(objectTemplate));
}

// A glass: outer wall, rim and inner wall turned from one profile.
std::function<void(engine::GameObject&)> Glass(const std::string& name, float bottom, float top,
                                               float height) {
  const float wall = 0.06f;
  auto mesh = Meshes::Lathe(name,
                            {{0.0f, 0.0f},
                             {bottom, 0.0f},
                             {top, height},
                             {top - wall, height},
                             {bottom - wall, wall},
                             {0.0f, wall}},
                            48);
  auto material = std::make_shared<engine::Material>("Glass", name + "_glass");
  material->SetColor(engine::Color(0.85f, 0.95f, 1.0f, 0.35f));
  material->renderQueue = engine::Material::kTransparentQueue;
  return [mesh, material](engine::GameObject& root) { AddMesh(root, mesh, material, false); };
}

}  // namespace

void RegisterPlaceholderAssets(engine::AssetStore& store) {
  // The objects to paint ("obj_*", their masks "mask_*") and the bonus objects ("bonus_*").
  Objects::RegisterLevelObjects(store);
  Objects::RegisterBonusObjects(store);
  Objects::RegisterSingleObjects(store);
  Objects::RegisterFamilyObjects(store);
  for (const char* object : kLevelObjects) AddSprite(store, std::string("preview_") + object);
  AddTemplate(store, kVesselTemplates[0], Glass(kVesselTemplates[0], 0.95f, 1.0f, 1.45f));
  AddTemplate(store, kVesselTemplates[1], Glass(kVesselTemplates[1], 1.0f, 0.92f, 1.5f));
  AddTemplate(store, kVesselTemplates[2], Glass(kVesselTemplates[2], 1.05f, 0.94f, 1.4f));
  // Shop icons: each vessel's glass in the shop's picture frame.
  Art::VesselIcon(store, kVesselIcons[0], 0.5f, 0.55f, 0.7f, engine::Color(0.45f, 0.75f, 1.0f));
  Art::VesselIcon(store, kVesselIcons[1], 0.62f, 0.55f, 0.66f, engine::Color(1.0f, 0.55f, 0.6f));
  Art::VesselIcon(store, kVesselIcons[2], 0.66f, 0.3f, 0.74f, engine::Color(0.55f, 0.9f, 0.45f));
  for (const char* picture : kGalleryPictures) {
    Art::GalleryPicture(store, std::string("gallery_") + picture + "_button", picture, 128);
    Art::GalleryPicture(store, std::string("gallery_") + picture + "_picture", picture, 256);
    Art::GalleryPicture(store, std::string("indicator_") + picture, picture, 96);
  }
  AddSprite(store, "indicator_background");
}

}  // namespace TintoryContent
