// Assets: the content objects the engine owns for the whole run (textures, sprites, templates),
// looked up by name. Catalogues and scene assembly hold plain pointers into this store.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Color.h"

namespace engine {

class GameObject;

// A graphics device's hold on its GPU copy of one texture object. It stays with that object: a
// copy of the texture starts without one, a texture given a whole new value drops it (its
// texels were replaced), and destroying the texture gives the GPU copy up.
class GpuCopyHandle {
 public:
  GpuCopyHandle() = default;
  GpuCopyHandle(const GpuCopyHandle&) noexcept {}
  GpuCopyHandle& operator=(const GpuCopyHandle&) noexcept {
    device.reset();
    return *this;
  }
  ~GpuCopyHandle() = default;

  std::shared_ptr<void> device;  // the device's own data; only the device reads or sets it
};

// Texels drawn on first use. The game's generated pictures (previews, shop icons, the gallery)
// cost time and memory to draw, and most of them are never shown in a run: their textures carry
// this recipe instead of texels until something reads them. `draw` returns the texture's
// width × height texels (row 0 at the bottom); it reads only data that stays as it is for the
// run, so several recipes may be drawn side by side on worker threads. Textures whose texels
// `draw` reads are listed in `reads`: they may be deferred themselves, and are drawn first, on
// the main thread.
struct Texture;
struct DeferredTexels {
  std::function<std::vector<Color>()> draw;
  std::vector<const Texture*> reads;
};

// An RGBA texture in CPU memory (32-bit float channels, stored as authored).
struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<Color> pixels;    // row-major, row 0 at the bottom
  uint64_t revision = 0;        // bumped by every change, so a GPU copy is uploaded once per change
  mutable GpuCopyHandle gpu{};  // set by the renderer when the texture is first drawn

  Color GetPixel(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  void SetPixel(int x, int y, Color c) { pixels[static_cast<size_t>(y) * width + x] = c; }
  void Touch() { ++revision; }  // after writing pixels directly

  // Set while the texels wait to be drawn: width and height are already the texture's (layout
  // reads them), `pixels` stays empty until then. Code that reads the texels of a texture that
  // may be deferred calls DrawDeferred first; the renderer does before its upload.
  std::shared_ptr<const DeferredTexels> deferred{};

  // Replaces the texels (exactly w × h of them, or it throws naming the texture) and drops a
  // recipe still waiting.
  void SetTexels(int w, int h, std::vector<Color> texels) {
    if (w <= 0 || h <= 0 || texels.size() != static_cast<size_t>(w) * static_cast<size_t>(h))
      throw std::length_error("texture \"" + name + "\": " + std::to_string(texels.size()) +
                              " texels for " + std::to_string(w) + "x" + std::to_string(h));
    width = w;
    height = h;
    pixels = std::move(texels);
    deferred.reset();
    Touch();
  }
};

// Draws a deferred texture's texels now, on the main thread; any other texture (or none) is left
// as it is. Readers hold textures as const, but every texture is owned as a mutable object (by
// the asset store or a scene object) and a deferred one's texels are a cache its recipe fills.
inline void DrawDeferred(const Texture* texture) {
  if (!texture || !texture->deferred) return;
  Texture& t = const_cast<Texture&>(*texture);
  const std::shared_ptr<const DeferredTexels> recipe = t.deferred;
  for (const Texture* read : recipe->reads)
    if (read != texture) DrawDeferred(read);
  t.SetTexels(t.width, t.height, recipe->draw ? recipe->draw() : std::vector<Color>{});
}

// A 2D image: a texture (or part of one) shown in the overlay or by a sprite renderer.
struct Sprite {
  Sprite() = default;
  Sprite(std::string n, const Texture* t) : name(std::move(n)), texture(t) {}

  std::string name;
  const Texture* texture = nullptr;
  // Nine-patch borders in texture pixels (left, bottom, right, top): a sliced image keeps these
  // margins at their size and stretches only the middle, so rounded corners stay crisp.
  struct Border {
    float left = 0, bottom = 0, right = 0, top = 0;
  } border;
  bool HasBorder() const {
    return border.left > 0 || border.bottom > 0 || border.right > 0 || border.top > 0;
  }
};

// A stored object tree outside the scene. `build` fills a fresh root object with the tree;
// copying the template into the scene runs it again, so references inside a copy always point
// into that copy.
struct Template {
  std::string name;
  std::function<void(GameObject& root)> build;
  bool ui = false;  // the root is an overlay element (RectTransform)
};

class AssetStore {
 public:
  // Takes ownership. Names are unique per kind: holders keep plain pointers, so replacing an
  // asset would leave them dangling; a second asset of a name throws std::invalid_argument
  // naming it (and the store keeps the first).
  template <class T>
  T* Add(std::unique_ptr<T> asset);
  template <class T>
  T* Find(const std::string& name) const;  // nullptr when there is none
  template <class T>
  std::vector<std::string> Names() const;  // names of all assets of a kind, sorted

 private:
  template <class T>
  std::map<std::string, std::unique_ptr<T>>& Table();
  template <class T>
  const std::map<std::string, std::unique_ptr<T>>& Table() const {
    return const_cast<AssetStore*>(this)->Table<T>();
  }

  std::map<std::string, std::unique_ptr<Texture>> textures_;
  std::map<std::string, std::unique_ptr<Sprite>> sprites_;
  std::map<std::string, std::unique_ptr<Template>> templates_;
};

template <>
inline std::map<std::string, std::unique_ptr<Texture>>& AssetStore::Table<Texture>() {
  return textures_;
}
template <>
inline std::map<std::string, std::unique_ptr<Sprite>>& AssetStore::Table<Sprite>() {
  return sprites_;
}
template <>
inline std::map<std::string, std::unique_ptr<Template>>& AssetStore::Table<Template>() {
  return templates_;
}

template <class T>
T* AssetStore::Add(std::unique_ptr<T> asset) {
  constexpr const char* kind = std::is_same_v<T, Texture>  ? "texture"
                               : std::is_same_v<T, Sprite> ? "sprite"
                                                           : "template";
  if (!asset) throw std::invalid_argument(std::string("AssetStore: no ") + kind + " to add");
  auto [slot, added] = Table<T>().try_emplace(asset->name);
  if (!added)
    throw std::invalid_argument(std::string("AssetStore: a ") + kind + " named \"" + asset->name +
                                "\" is already stored");
  slot->second = std::move(asset);
  return slot->second.get();
}

template <class T>
T* AssetStore::Find(const std::string& name) const {
  const auto& table = Table<T>();
  auto it = table.find(name);
  return it == table.end() ? nullptr : it->second.get();
}

template <class T>
std::vector<std::string> AssetStore::Names() const {
  std::vector<std::string> out;
  for (const auto& [name, asset] : Table<T>()) out.push_back(name);
  return out;
}

}  // namespace engine
