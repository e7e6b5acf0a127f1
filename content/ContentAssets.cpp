#include "content/ContentAssets.h"

#include <functional>
#include <memory>
#include <string>

#include "content/meshes/Primitives.h"
#include "platform/Object.h"
#include "platform/painting/PaintSurface.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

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

void AddTemplate(engine::AssetStore& store, const std::string& name,
                 std::function<void(engine::GameObject&)> build) {
  auto objectTemplate = std::make_unique<engine::Template>();
  objectTemplate->name = name;
  objectTemplate->build = std::move(build);
  store.Add(std::move(objectTemplate));
}

// A drawn mesh on `go`, optionally hit-testable.
void AddMesh(engine::GameObject& go, const std::shared_ptr<engine::Mesh>& mesh,
             const std::shared_ptr<engine::Material>& material, bool collider) {
  go.AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
  go.AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  if (collider) go.AddComponent<engine::MeshCollider>()->SetSharedMesh(mesh);
}

// Line art to colour in: a white ball with soft grey bands, so painting reads as colouring.
const engine::Texture* LineArt(engine::AssetStore& store) {
  if (const engine::Texture* t = store.Find<engine::Texture>("lineart_ball")) return t;
  auto tex = std::make_unique<engine::Texture>();
  tex->name = "lineart_ball";
  tex->width = tex->height = 128;
  tex->pixels.assign(128 * 128, engine::Color::White());
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x)
      if (y % 32 < 2 || x % 32 < 2)
        tex->pixels[static_cast<size_t>(y * 128 + x)] = engine::Color(0.55f, 0.55f, 0.6f, 1.0f);
  return store.Add(std::move(tex));
}

// Stand-in object to paint: a ball with line art and a paintable surface, until the real objects
// exist. Its texture wraps once around the ball; the half facing the camera is u 0.5..1.
std::function<void(engine::GameObject&)> PaintableBall(engine::AssetStore& store, float radius,
                                                       glm::vec3 position) {
  auto mesh = Meshes::Sphere("ball", radius, 32, 16);
  auto material = std::make_shared<engine::Material>("Paintable", "paintable_white");
  material->SetColor(engine::Color::White());
  material->SetMainTexture(LineArt(store));
  return [mesh, material, position](engine::GameObject& root) {
    root.transform()->SetPosition(position);
    AddMesh(root, mesh, material, true);
    root.AddComponent<engine::PaintSurface>();
  };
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

// A paint mask: texels that are exactly transparent black lie outside the paintable area. This
// one keeps the middle of the ball's camera-facing half (u 0.6..0.9, v 0.25..0.9: the camera
// looks down on it), which a player reaches fully on a still object.
void AddFrontMask(engine::AssetStore& store, const std::string& name) {
  auto mask = std::make_unique<engine::Texture>();
  mask->name = name;
  mask->width = mask->height = 128;
  mask->pixels.assign(128 * 128, engine::Color::Clear());
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / 128.0f;
      const float v = (static_cast<float>(y) + 0.5f) / 128.0f;
      if (u > 0.6f && u < 0.9f && v > 0.25f && v < 0.9f)
        mask->pixels[static_cast<size_t>(y * 128 + x)] = engine::Color::White();
    }
  store.Add(std::move(mask));
}

}  // namespace

void RegisterPlaceholderAssets(engine::AssetStore& store) {
  for (const char* object : kLevelObjects) {
    AddTemplate(store, std::string("obj_") + object,
                PaintableBall(store, 0.55f, {0.0f, 1.5f, 3.2f}));
    AddSprite(store, std::string("preview_") + object);
  }
  AddTemplate(store, kVesselTemplates[0], Glass(kVesselTemplates[0], 0.95f, 1.0f, 1.45f));
  AddTemplate(store, kVesselTemplates[1], Glass(kVesselTemplates[1], 1.0f, 0.92f, 1.5f));
  AddTemplate(store, kVesselTemplates[2], Glass(kVesselTemplates[2], 1.05f, 0.94f, 1.4f));
  for (const char* name : kVesselIcons) AddSprite(store, name);
  for (const char* name : kBonusTemplates)
    AddTemplate(store, name, PaintableBall(store, 0.3f, {0.0f, 0.35f, 0.0f}));
  for (const char* picture : kGalleryPictures) {
    AddSprite(store, std::string("gallery_") + picture + "_button");
    AddSprite(store, std::string("gallery_") + picture + "_picture");
    AddSprite(store, std::string("indicator_") + picture);
  }
  AddSprite(store, "indicator_background");
  AddFrontMask(store, "mask_apple");
  AddFrontMask(store, "mask_front");
}

}  // namespace TintoryContent
