#include "content/art/ContentArt.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "content/art/Pictures.h"
#include "content/art/Snapshot.h"
#include "content/art/StillLife.h"
#include "content/art/Vessels.h"
#include "content/objects/ObjectKit.h"

namespace TintoryContent::Art {

using engine::Color;

namespace {

const std::string kObjectPrefix = "obj_";
const std::string kVesselPrefix = "vessel_";

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.size() > prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// A sprite with its own texture, which the art pass fills later.
engine::Sprite* AddSprite(engine::AssetStore& store, const std::string& name) {
  auto texture = std::make_unique<engine::Texture>();
  texture->name = name + "_image";
  texture->width = texture->height = 1;
  texture->pixels.assign(1, Color::Clear());
  auto sprite = std::make_unique<engine::Sprite>();
  sprite->name = name;
  sprite->texture = store.Add(std::move(texture));
  return store.Add(std::move(sprite));
}

// The sprite's own texture, to fill in place (catalogues hold the sprite, not a copy).
engine::Texture* TextureOf(engine::AssetStore& store, const engine::Sprite* sprite) {
  return sprite && sprite->texture ? store.Find<engine::Texture>(sprite->texture->name) : nullptr;
}

void Fill(engine::Texture& texture, std::vector<Color> pixels, int size) {
  texture.width = texture.height = size;
  texture.pixels = std::move(pixels);
  texture.Touch();
}

// Runs the jobs on a few threads; each writes only its own textures. The first failure is
// passed on once all have finished.
void RunAll(std::vector<std::function<void()>>& jobs) {
  const size_t threads =
      std::min<size_t>(jobs.size(), std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8));
  std::atomic<size_t> next{0};
  std::exception_ptr failure;
  std::mutex failureMutex;
  auto work = [&] {
    for (size_t i = next++; i < jobs.size(); i = next++) {
      try {
        jobs[i]();
      } catch (...) {
        std::lock_guard<std::mutex> lock(failureMutex);
        if (!failure) failure = std::current_exception();
      }
    }
  };
  std::vector<std::thread> pool;
  for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
}

std::vector<Color> RenderPreview(const std::vector<StillLifePart>& parts, int size) {
  std::vector<glm::vec3> points;
  std::vector<engine::Texture> textures;
  textures.reserve(parts.size());
  for (const StillLifePart& part : parts) {
    for (const glm::vec3& p : part.mesh->positions())
      points.push_back(glm::vec3(part.model * glm::vec4(p, 1.0f)));
  }
  Snapshot shot(size, size, 2);
  // From where the painting camera sees the object.
  shot.SetCamera(SnapshotCamera::Framing(points, -Objects::kPaintEye, 30.0f, 1.0f, 0.06f, 0.06f,
                                         0.94f, 0.94f));
  SnapshotLight light;
  light.color = Color(0.6f, 0.6f, 0.58f);
  light.ambient = Color(0.5f, 0.5f, 0.53f);
  shot.SetLight(light);
  for (const StillLifePart& part : parts) {
    SnapshotMaterial look;
    look.texture = part.texture;
    look.color = part.color;
    look.specular = 0.12f;
    shot.Draw(*part.mesh, part.model, look);
  }
  return shot.Finish();
}

// A liquid colour for a vessel the looks table does not know.
Color LiquidFor(const std::string& name) {
  for (const VesselLook& look : VesselLooks())
    if (look.name == name) return look.iconLiquid;
  const size_t h = std::hash<std::string>{}(name);
  return Color(0.3f + 0.7f * static_cast<float>(h & 0xFF) / 255.0f,
               0.3f + 0.7f * static_cast<float>((h >> 8) & 0xFF) / 255.0f,
               0.3f + 0.7f * static_cast<float>((h >> 16) & 0xFF) / 255.0f);
}

struct GalleryRole {
  std::string theme;
  int size;
};

std::map<std::string, GalleryRole> GalleryRoles() {
  std::map<std::string, GalleryRole> roles;
  for (const std::string& theme : GalleryThemes()) {
    roles["gallery_" + theme + "_picture"] = {theme, kPictureSize};
    roles["gallery_" + theme + "_button"] = {theme, kButtonSize};
    roles["indicator_" + theme] = {theme, kIndicatorSize};
  }
  return roles;
}

}  // namespace

void RegisterArtSprites(engine::AssetStore& store) {
  for (const std::string& name : store.Names<engine::Template>()) {
    if (StartsWith(name, kObjectPrefix))
      AddSprite(store, "preview_" + name.substr(kObjectPrefix.size()));
    if (StartsWith(name, kVesselPrefix))
      AddSprite(store, "icon_" + name.substr(kVesselPrefix.size()));
  }
  for (const auto& [name, role] : GalleryRoles()) AddSprite(store, name);
  AddSprite(store, "indicator_background");
}

void RenderContentArt(engine::World& world, TintoryGame::Catalogues& catalogues) {
  engine::AssetStore& store = world.assets();
  std::vector<std::function<void()>> jobs;

  // Previews and icons straight from the templates, whoever registered them.
  for (const std::string& name : store.Names<engine::Template>()) {
    const engine::Template* t = store.Find<engine::Template>(name);
    if (StartsWith(name, kObjectPrefix)) {
      const std::string previewName = "preview_" + name.substr(kObjectPrefix.size());
      const engine::Sprite* sprite = store.Find<engine::Sprite>(previewName);
      if (!sprite) sprite = AddSprite(store, previewName);
      engine::Texture* texture = TextureOf(store, sprite);
      std::vector<StillLifePart> parts = PartsOf(world, *t);
      if (!texture || parts.empty()) continue;
      jobs.push_back([texture, parts = std::move(parts)] {
        Fill(*texture, RenderPreview(parts, kPreviewSize), kPreviewSize);
      });
    } else if (StartsWith(name, kVesselPrefix)) {
      const std::string vessel = name.substr(kVesselPrefix.size());
      const engine::Sprite* sprite = store.Find<engine::Sprite>("icon_" + vessel);
      if (!sprite) sprite = AddSprite(store, "icon_" + vessel);
      engine::Texture* texture = TextureOf(store, sprite);
      const std::vector<StillLifePart> parts = PartsOf(world, *t);
      if (!texture || parts.empty()) continue;
      // The vessel's look is its root mesh and material, as the level gives them to its vessel.
      const StillLifePart glass = parts.front();
      const Color liquid = LiquidFor(vessel);
      jobs.push_back([texture, glass, liquid] {
        Fill(*texture, RenderVesselIcon(*glass.mesh, glass.color, liquid, kIconSize), kIconSize);
      });
    }
  }

  if (engine::Texture* frame =
          TextureOf(store, store.Find<engine::Sprite>("indicator_background"))) {
    jobs.push_back([frame] {
      Canvas canvas(kIndicatorSize, kIndicatorSize, Color::Clear());
      PaintIndicatorBackground(canvas);
      Fill(*frame, std::move(canvas.pixels()), kIndicatorSize);
    });
  }

  // The gallery: one still life per distinct picture, drawn once and shrunk for each sprite
  // showing it.
  const std::map<std::string, GalleryRole> roles = GalleryRoles();
  struct Picture {
    StillLife life;
    std::vector<std::pair<engine::Texture*, int>> targets;
  };
  auto pictures = std::make_shared<std::map<std::string, Picture>>();
  std::map<const engine::Sprite*, std::string> shown;  // sprite → key of what it shows
  for (size_t v = 0; v < catalogues.galleryItemsVariants.size(); ++v) {
    const GalleryItemsList& items = catalogues.galleryItemsVariants[v].galleryItems;
    for (int i = 0; i < items.Count(); ++i) {
      GalleryItemData* item = items[i];
      for (const engine::Sprite** field :
           {&item->picture, &item->galleryButtonIcon, &item->indicatorIcon}) {
        if (!*field) continue;
        const auto role = roles.find((*field)->name);
        if (role == roles.end()) continue;  // not one of ours: left as it is
        StillLife life =
            ComposeStillLife(world, catalogues.levelsDataVariants[v], i, role->second.theme);
        const std::string key = life.Key();
        auto already = shown.find(*field);
        if (already != shown.end() && already->second == key) continue;
        if (already != shown.end()) {
          // Another variant's levels already fill this sprite: this record gets its own.
          std::string copyName = (*field)->name + "_" + std::to_string(v + 1);
          while (store.Find<engine::Sprite>(copyName)) copyName += "_";
          *field = AddSprite(store, copyName);
        }
        shown[*field] = key;
        Picture& picture = (*pictures)[key];
        if (picture.targets.empty()) picture.life = std::move(life);
        if (engine::Texture* texture = TextureOf(store, *field))
          picture.targets.push_back({texture, role->second.size});
      }
    }
  }
  for (auto& entry : *pictures) {
    Picture* picture = &entry.second;
    jobs.push_back([pictures, picture] {
      const std::vector<Color> full = RenderStillLife(picture->life, kPictureSize);
      for (const auto& [texture, size] : picture->targets)
        Fill(*texture,
             size == kPictureSize ? full : Downsample(full, kPictureSize, kPictureSize, size, size),
             size);
    });
  }

  RunAll(jobs);
}

}  // namespace TintoryContent::Art
