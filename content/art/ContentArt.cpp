#include "content/art/ContentArt.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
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

// A placeholder texture under a name no other texture has yet.
engine::Texture* AddTexture(engine::AssetStore& store, std::string name) {
  while (store.Find<engine::Texture>(name)) name += "_";
  auto texture = std::make_unique<engine::Texture>();
  texture->name = std::move(name);
  texture->Allocate(1, 1, Color::Clear());
  return store.Add(std::move(texture));
}

// A sprite showing `texture` (a placeholder of its own when there is none).
engine::Sprite* AddSprite(engine::AssetStore& store, const std::string& name,
                          const engine::Texture* texture = nullptr) {
  auto sprite = std::make_unique<engine::Sprite>();
  sprite->name = name;
  sprite->texture = texture ? texture : AddTexture(store, name + "_image");
  return store.Add(std::move(sprite));
}

// The sprite's texture as the store owns it, to give it a recipe (catalogues hold the sprite).
engine::Texture* TextureOf(engine::AssetStore& store, const engine::Sprite* sprite) {
  return sprite && sprite->texture ? store.Find<engine::Texture>(sprite->texture->name) : nullptr;
}

// The texture takes its final size now (the UI lays out by it) and its texels when first shown.
void Defer(engine::Texture& texture, int size, std::function<std::vector<Color>()> draw,
           std::vector<const engine::Texture*> reads = {}) {
  auto recipe = std::make_shared<engine::DeferredTexels>();
  recipe->draw = std::move(draw);
  recipe->reads = std::move(reads);
  texture.width = texture.height = size;
  texture.ReleaseTexels();
  texture.deferred = std::move(recipe);
  texture.Touch();
}

// Runs the jobs on two threads at most; each writes only its own results. The first failure is
// passed on once all have finished. Two, not one per core: every draw holds several megabytes of
// samples, and what a thread's draws free stays with the process, so each further thread would
// shorten the wait but add its share to the game's peak memory.
void RunAll(std::vector<std::function<void()>>& jobs) {
  constexpr size_t kThreads = 2;
  const size_t threads = std::min<size_t>(
      jobs.size(), std::clamp<size_t>(std::thread::hardware_concurrency(), 1, kThreads));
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
  for (const StillLifePart& part : parts) {
    for (const glm::vec3& p : part.Mesh()->positions())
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
    shot.Draw(*part.Mesh(), part.model, look);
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

// Sprite name → theme, for the three gallery sprites of every theme.
std::map<std::string, std::string> GalleryRoles() {
  std::map<std::string, std::string> roles;
  for (const std::string& theme : GalleryThemes()) {
    roles["gallery_" + theme + "_picture"] = theme;
    roles["gallery_" + theme + "_button"] = theme;
    roles["indicator_" + theme] = theme;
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
  for (const std::string& theme : GalleryThemes()) {
    const engine::Texture* shared = AddSprite(store, "gallery_" + theme + "_picture")->texture;
    AddSprite(store, "gallery_" + theme + "_button", shared);
    AddSprite(store, "indicator_" + theme, shared);
  }
  AddSprite(store, "indicator_background");
}

void PrepareContentArt(engine::World& world, TintoryGame::Catalogues& catalogues) {
  engine::AssetStore& store = world.assets();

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
      std::vector<const engine::Texture*> reads;  // the object's line art, drawn first
      for (const StillLifePart& part : parts)
        if (part.texture) reads.push_back(part.texture);
      Defer(
          *texture, kPreviewSize,
          [parts = std::move(parts)] { return RenderPreview(parts, kPreviewSize); },
          std::move(reads));
    } else if (StartsWith(name, kVesselPrefix)) {
      const std::string vessel = name.substr(kVesselPrefix.size());
      const engine::Sprite* sprite = store.Find<engine::Sprite>("icon_" + vessel);
      if (!sprite) sprite = AddSprite(store, "icon_" + vessel);
      engine::Texture* texture = TextureOf(store, sprite);
      const Color liquid = LiquidFor(vessel);
      if (const VesselLook* look = LookOf(*t); texture && look) {
        // One of ours: its glass is made while the icon is drawn, not held for the run.
        Defer(*texture, kIconSize, [name = look->name, glass = look->glass, liquid] {
          return RenderVesselIcon(*VesselMesh(name), glass, liquid, kIconSize);
        });
        continue;
      }
      const std::vector<StillLifePart> parts = PartsOf(world, *t);
      if (!texture || parts.empty()) continue;
      // The vessel's look is its root mesh and material, as the level gives them to its vessel.
      const StillLifePart glass = parts.front();
      Defer(*texture, kIconSize, [glass, liquid] {
        return RenderVesselIcon(*glass.mesh, glass.color, liquid, kIconSize);
      });
    }
  }

  if (engine::Texture* frame =
          TextureOf(store, store.Find<engine::Sprite>("indicator_background"))) {
    Defer(*frame, kIndicatorFrameSize, [] {
      Canvas canvas(kIndicatorFrameSize, kIndicatorFrameSize, Color::Clear());
      PaintIndicatorBackground(canvas);
      return std::move(canvas.pixels());
    });
  }

  // The gallery: one texture per distinct picture, shared by every sprite showing it.
  const std::map<std::string, std::string> roles = GalleryRoles();
  std::map<std::string, engine::Texture*> textureOf;   // key of a picture → its texture
  std::set<const engine::Texture*> claimed;            // textures given a picture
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
        auto life = std::make_shared<const StillLife>(
            ComposeStillLife(world, catalogues.levelsDataVariants[v], i, role->second));
        const std::string key = life->Key();
        auto already = shown.find(*field);
        if (already != shown.end() && already->second == key) continue;
        engine::Texture*& texture = textureOf[key];
        if (!texture) {
          // The sprite's own texture, unless another picture has it already.
          texture = TextureOf(store, *field);
          if (!texture || claimed.count(texture))
            texture = AddTexture(store, (*field)->name + "_" + std::to_string(v + 1) + "_image");
          claimed.insert(texture);
          Defer(
              *texture, kPictureSize, [life] { return RenderStillLife(*life, kPictureSize); },
              life->Reads());
        }
        if (already == shown.end()) {
          store.Find<engine::Sprite>((*field)->name)->texture = texture;
        } else {
          // Another variant's levels already fill this sprite: this record gets its own.
          std::string copyName = (*field)->name + "_" + std::to_string(v + 1);
          while (store.Find<engine::Sprite>(copyName)) copyName += "_";
          *field = AddSprite(store, copyName, texture);
        }
        shown[*field] = key;
      }
    }
  }
}

void DrawArt(engine::AssetStore& store, const std::vector<const engine::Texture*>& textures) {
  std::vector<engine::Texture*> waiting;
  for (const engine::Texture* t : textures) {
    if (!t || !t->deferred || std::find(waiting.begin(), waiting.end(), t) != waiting.end())
      continue;
    engine::Texture* owned = store.Find<engine::Texture>(t->name);
    if (owned == t) {
      waiting.push_back(owned);
    } else {
      engine::DrawDeferred(t);  // not the store's: drawn on its own
    }
  }
  // What the recipes read is drawn first, here: the workers then only read texels.
  for (const engine::Texture* t : waiting)
    if (t->deferred)
      for (const engine::Texture* read : t->deferred->reads) engine::DrawDeferred(read);
  std::erase_if(waiting, [](const engine::Texture* t) { return !t->deferred; });
  std::vector<std::vector<Color>> texels(waiting.size());
  std::vector<std::function<void()>> jobs;
  for (size_t i = 0; i < waiting.size(); ++i) {
    const engine::DeferredTexels* recipe = waiting[i]->deferred.get();
    if (recipe->draw) jobs.push_back([&texels, i, recipe] { texels[i] = recipe->draw(); });
  }
  RunAll(jobs);
  for (size_t i = 0; i < waiting.size(); ++i) {
    waiting[i]->TakeDrawnTexels(std::move(texels[i]));
  }
}

void DrawAllArt(engine::AssetStore& store) {
  std::vector<const engine::Texture*> textures;
  for (const std::string& name : store.Names<engine::Texture>())
    textures.push_back(store.Find<engine::Texture>(name));
  DrawArt(store, textures);
}

}  // namespace TintoryContent::Art
