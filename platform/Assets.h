// Assets: the content objects the engine owns for the whole run (textures, sprites, templates),
// looked up by name. Catalogues and scene assembly hold plain pointers into this store.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Color.h"

namespace engine {

class GameObject;

// An RGBA texture in CPU memory (32-bit float channels, stored as authored).
struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<Color> pixels;  // row-major, row 0 at the bottom
  uint64_t revision = 0;      // bumped by every change, so a GPU copy is uploaded once per change

  Color GetPixel(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  void SetPixel(int x, int y, Color c) { pixels[static_cast<size_t>(y) * width + x] = c; }
  void Touch() { ++revision; }  // after writing pixels directly
};

// A 2D image: a texture (or part of one) shown in the overlay or by a sprite renderer.
struct Sprite {
  std::string name;
  const Texture* texture = nullptr;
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
  template <class T>
  T* Add(std::unique_ptr<T> asset);  // takes ownership; replaces a same-named one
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
  T* raw = asset.get();
  Table<T>()[raw->name] = std::move(asset);
  return raw;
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
