/*
 * Keeps shader values in one map from name to variant, which the typed public methods reach
 * through the private templates Set, Get and Has. The variant's index serves as the kind: Set
 * compares it to decide whether to warn before replacing, and the warnings turn it into words. No
 * kind is ever converted to another, so a colour read as a vector fails just as a missing name
 * does.
 */
#include "platform/render/Material.h"

#include <utility>

#include "platform/Log.h"

namespace engine {

namespace {

// The order must follow the alternatives of Material::Value, from Color at 0 to the texture
// pointer at 4. A kind added there without a name here would read past the end.
const char* KindName(size_t index) {
  static const char* const names[] = {"colour", "float", "int", "vector", "texture"};
  return names[index];
}

// Builds a throwaway Value holding T to learn its index, so the number follows the variant's own
// order.
template <class T>
size_t KindOf() {
  return Material::Value(std::in_place_type<T>).index();
}

std::string Label(const Material& m) {
  return m.name.empty() ? "material (shader \"" + m.shader + "\")" : "material \"" + m.name + "\"";
}

}  // namespace

template <class T>
void Material::Set(std::string_view property, T value) {
  auto it = properties_.find(property);
  // The map's transparent comparison looks a name up without building a std::string; one is made
  // only here, when the name is new.
  if (it == properties_.end()) {
    properties_.emplace(std::string(property), Value(value));
    return;
  }
  if (it->second.index() != KindOf<T>())
    Log::Warning(Label(*this), ": property \"", property, "\" was a ", KindName(it->second.index()),
                 ", now set as a ", KindName(KindOf<T>()));
  it->second = value;
}

template <class T>
T Material::Get(std::string_view property) const {
  auto it = properties_.find(property);
  if (it == properties_.end()) {
    Log::Warning(Label(*this), " has no ", KindName(KindOf<T>()), " property \"", property, "\"");
    return T{};
  }
  // The kind must match exactly: after SetInt("_X", 3), GetFloat("_X") gets null here, warns and
  // returns 0, not 3.
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  Log::Warning(Label(*this), ": property \"", property, "\" is a ", KindName(it->second.index()),
               ", not a ", KindName(KindOf<T>()));
  return T{};
}

// Logs nothing, unlike Get, so callers can probe for an optional property. A texture property set
// to null still counts as present.
template <class T>
bool Material::Has(std::string_view property) const {
  auto it = properties_.find(property);
  return it != properties_.end() && std::holds_alternative<T>(it->second);
}

void Material::SetColor(std::string_view property, Color value) {
  Set(property, value);
}
void Material::SetFloat(std::string_view property, float value) {
  Set(property, value);
}
void Material::SetInt(std::string_view property, int value) {
  Set(property, value);
}
void Material::SetVector(std::string_view property, glm::vec4 value) {
  Set(property, value);
}
void Material::SetTexture(std::string_view property, const Texture* value) {
  Set(property, value);
}

Color Material::GetColor(std::string_view property) const {
  return Get<Color>(property);
}
float Material::GetFloat(std::string_view property) const {
  return Get<float>(property);
}
int Material::GetInt(std::string_view property) const {
  return Get<int>(property);
}
glm::vec4 Material::GetVector(std::string_view property) const {
  return Get<glm::vec4>(property);
}
const Texture* Material::GetTexture(std::string_view property) const {
  return Get<const Texture*>(property);
}

bool Material::HasColor(std::string_view property) const {
  return Has<Color>(property);
}
bool Material::HasFloat(std::string_view property) const {
  return Has<float>(property);
}
bool Material::HasInt(std::string_view property) const {
  return Has<int>(property);
}
bool Material::HasVector(std::string_view property) const {
  return Has<glm::vec4>(property);
}
bool Material::HasTexture(std::string_view property) const {
  return Has<const Texture*>(property);
}
bool Material::HasProperty(std::string_view property) const {
  return properties_.find(property) != properties_.end();
}

}  // namespace engine
