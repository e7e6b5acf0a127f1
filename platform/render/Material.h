// Material: a shader name plus the values the shader reads, by property name ("_Color",
// "_EmissionColor", "_WaveScale", ...). Each name holds one kind of value. A renderer's own
// material is a plain copy of the shared one, so changing it leaves the shared one alone.
//
// Reading a property the material does not have (or has as another kind) logs a warning naming
// the material and the property, and gives the kind's zero value.
#pragma once

#include <functional>
#include <glm/vec4.hpp>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "platform/Assets.h"
#include "platform/Color.h"

namespace engine {

class Material {
 public:
  using Value = std::variant<Color, float, int, glm::vec4, const Texture*>;
  using PropertyMap = std::map<std::string, Value, std::less<>>;

  static constexpr int kGeometryQueue = 2000;
  static constexpr int kTransparentQueue = 3000;

  explicit Material(std::string shaderName = "Standard", std::string materialName = "")
      : name(std::move(materialName)), shader(std::move(shaderName)) {}

  std::string name;
  std::string shader;
  int renderQueue = kGeometryQueue;  // drawing order: lower first; transparent from 3000

  // Setting a name that holds another kind replaces it (with a warning: a content slip).
  void SetColor(std::string_view property, Color value);
  void SetFloat(std::string_view property, float value);
  void SetInt(std::string_view property, int value);
  void SetVector(std::string_view property, glm::vec4 value);
  void SetTexture(std::string_view property, const Texture* value);  // the store owns it

  Color GetColor(std::string_view property) const;
  float GetFloat(std::string_view property) const;
  int GetInt(std::string_view property) const;
  glm::vec4 GetVector(std::string_view property) const;
  const Texture* GetTexture(std::string_view property) const;

  bool HasColor(std::string_view property) const;
  bool HasFloat(std::string_view property) const;
  bool HasInt(std::string_view property) const;
  bool HasVector(std::string_view property) const;
  bool HasTexture(std::string_view property) const;
  bool HasProperty(std::string_view property) const;  // of any kind

  // Shorthands for the properties every surface shader has.
  Color color() const { return GetColor("_Color"); }
  void SetColor(Color value) { SetColor("_Color", value); }
  const Texture* mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(const Texture* value) { SetTexture("_MainTex", value); }

  const PropertyMap& properties() const { return properties_; }  // for the renderer

 private:
  template <class T>
  void Set(std::string_view property, T value);
  template <class T>
  T Get(std::string_view property) const;
  template <class T>
  bool Has(std::string_view property) const;

  PropertyMap properties_;
};

}  // namespace engine
