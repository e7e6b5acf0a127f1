// Assets: the content objects the engine owns for the whole run (textures, sprites, templates),
// looked up by name. Catalogues and scene assembly hold plain pointers into this store.
#pragma once

#include <algorithm>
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

// How a texture keeps its texels: 8 bits a channel (the default: every picture, canvas and
// mask), or 32-bit floats for the few that must hold values between the 8-bit steps.
enum class TextureFormat : uint8_t { RGBA32, RGBAFloat };

// An RGBA texture in CPU memory. Its texels live in the store of its format (`texels` for
// RGBA32, `floatTexels` for RGBAFloat; the other stays empty) and read and write as colours:
// an 8-bit texture keeps the nearest 8-bit colour of what is written.
struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  TextureFormat format = TextureFormat::RGBA32;
  std::vector<Color32> texels;     // RGBA32: row-major, row 0 at the bottom
  std::vector<Color> floatTexels;  // RGBAFloat: the same order
  uint64_t revision = 0;        // bumped by every change, so a GPU copy is uploaded once per change
  mutable GpuCopyHandle gpu{};  // set by the renderer when the texture is first drawn

  Texture() = default;
  Texture(std::string name_, int w, int h, TextureFormat format_ = TextureFormat::RGBA32)
      : name(std::move(name_)), width(w), height(h), format(format_) {}
  // A w × h texture filled with `fill`.
  Texture(std::string name_, int w, int h, Color fill,
          TextureFormat format_ = TextureFormat::RGBA32)
      : Texture(std::move(name_), w, h, format_) {
    Allocate(w, h, fill);
  }

  bool isFloat() const { return format == TextureFormat::RGBAFloat; }
  size_t texelCount() const { return isFloat() ? floatTexels.size() : texels.size(); }
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * width + x; }

  Color Texel(size_t i) const { return isFloat() ? floatTexels[i] : texels[i].ToColor(); }
  void SetTexel(size_t i, Color c) {
    if (isFloat())
      floatTexels[i] = c;
    else
      texels[i] = Color32::From(c);
  }
  Color GetPixel(int x, int y) const { return Texel(Index(x, y)); }
  void SetPixel(int x, int y, Color c) { SetTexel(Index(x, y), c); }
  void Touch() { ++revision; }  // after writing texels directly

  // Every stored texel as a colour.
  std::vector<Color> GetPixels() const {
    if (isFloat()) return floatTexels;
    std::vector<Color> out(texels.size());
    for (size_t i = 0; i < out.size(); ++i) out[i] = texels[i].ToColor();
    return out;
  }
  // Every stored texel set to `c`.
  void Fill(Color c) {
    if (isFloat())
      std::fill(floatTexels.begin(), floatTexels.end(), c);
    else
      std::fill(texels.begin(), texels.end(), Color32::From(c));
    Touch();
  }
  // w × h texels of `fill` in the texture's format, replacing what it held.
  void Allocate(int w, int h, Color fill) {
    const size_t n = static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0));
    width = w;
    height = h;
    floatTexels.clear();
    texels.clear();
    if (isFloat())
      floatTexels.assign(n, fill);
    else
      texels.assign(n, Color32::From(fill));
    deferred.reset();
    drawnFrom.reset();
    texelsReleased = false;
    Touch();
  }
  // Drops the texels (width and height stay): for a texture whose GPU copy is all that is used.
  void ReleaseTexels() {
    texels = {};
    floatTexels = {};
  }

  // Set while the texels wait to be drawn: width and height are already the texture's (layout
  // reads them), the texels stay empty until then. Code that reads the texels of a texture that
  // may be deferred calls DrawDeferred first; the renderer does before its upload.
  std::shared_ptr<const DeferredTexels> deferred{};

  // The recipe the texels were drawn from, kept after drawing: a device that holds its own copy
  // of the texels may give the CPU ones up (ReleaseDrawnTexels) and have them drawn again
  // should it need them (DrawDeferred does). Writing texels any other way forgets it.
  std::shared_ptr<const DeferredTexels> drawnFrom{};
  bool texelsReleased = false;  // given up after an upload; DrawDeferred draws them again

  // Takes the texels the waiting recipe (or the one they were drawn from) drew, keeping it.
  void TakeDrawnTexels(std::vector<Color> colours) {
    std::shared_ptr<const DeferredTexels> recipe = deferred ? deferred : drawnFrom;
    SetTexels(width, height, std::move(colours));
    drawnFrom = std::move(recipe);
  }
  // Gives the texels up when a recipe can draw them again; false (and nothing changes)
  // otherwise. The revision stays: a device's copy of them is still current.
  bool ReleaseDrawnTexels() {
    if (!drawnFrom || deferred || texelCount() == 0) return false;
    ReleaseTexels();
    texelsReleased = true;
    return true;
  }

  // Replaces the texels (exactly w × h of them, or it throws naming the texture), stored in the
  // texture's format, and drops a recipe still waiting.
  void SetTexels(int w, int h, std::vector<Color> colours) {
    CheckCount(w, h, colours.size());
    texels.clear();
    floatTexels.clear();
    if (isFloat()) {
      floatTexels = std::move(colours);
    } else {
      texels.resize(colours.size());
      for (size_t i = 0; i < colours.size(); ++i) texels[i] = Color32::From(colours[i]);
    }
    Replaced(w, h);
  }
  void SetTexels(int w, int h, std::vector<Color32> bytes) {
    CheckCount(w, h, bytes.size());
    texels.clear();
    floatTexels.clear();
    if (isFloat()) {
      floatTexels.resize(bytes.size());
      for (size_t i = 0; i < bytes.size(); ++i) floatTexels[i] = bytes[i].ToColor();
    } else {
      texels = std::move(bytes);
    }
    Replaced(w, h);
  }

 private:
  void CheckCount(int w, int h, size_t n) const {
    if (w <= 0 || h <= 0 || n != static_cast<size_t>(w) * static_cast<size_t>(h))
      throw std::length_error("texture \"" + name + "\": " + std::to_string(n) + " texels for " +
                              std::to_string(w) + "x" + std::to_string(h));
  }
  void Replaced(int w, int h) {
    width = w;
    height = h;
    deferred.reset();
    drawnFrom.reset();
    texelsReleased = false;
    Touch();
  }
};

// Draws a deferred texture's texels now, on the main thread; any other texture (or none) is left
// as it is. Readers hold textures as const, but every texture is owned as a mutable object (by
// the asset store or a scene object) and a deferred one's texels are a cache its recipe fills.
// Texels a device gave up after its upload are drawn again the same way.
inline void DrawDeferred(const Texture* texture) {
  if (!texture || !(texture->deferred || (texture->texelsReleased && texture->drawnFrom))) return;
  Texture& t = const_cast<Texture&>(*texture);
  const std::shared_ptr<const DeferredTexels> recipe = t.deferred ? t.deferred : t.drawnFrom;
  for (const Texture* read : recipe->reads)
    if (read != texture) DrawDeferred(read);
  t.TakeDrawnTexels(recipe->draw ? recipe->draw() : std::vector<Color>{});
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
