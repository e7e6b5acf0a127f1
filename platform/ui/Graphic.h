// Graphic: the drawable part of an overlay element (image, text, gradient bar). The overlay lays
// the element out, then asks its graphic to emit triangles in the element's local rectangle;
// GeometrySink maps them to screen pixels and batches them into draw commands.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "platform/Color.h"
#include "platform/Object.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/Material.h"

namespace engine::ui {

inline Color Multiply(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Receives one graphic's geometry in local units and writes it to a DrawList2D in screen
// pixels. Consecutive geometry with the same texture, mode, clip and gradient shares a command.
class GeometrySink {
 public:
  explicit GeometrySink(DrawList2D& out) : out_(out) {}

  // Set by the overlay before each graphic.
  void SetTransform(const glm::mat4& localToScreen) { matrix_ = localToScreen; }
  void SetClip(const float clip[4]);

  // What the following triangles are drawn with.
  void Begin(const Texture* texture, DrawMode2D mode);
  void BeginGradient(const Texture* texture, const Color colors[2], const float times[2]);

  // Returns the vertex's index for AddTriangle.
  uint32_t AddVertex(glm::vec2 local, glm::vec2 uv, Color color);
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
  // An axis-aligned rectangle of the local space with its texture coordinates.
  void AddQuad(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, Color color);

 private:
  DrawList2D& out_;
  glm::mat4 matrix_{1.0f};
  DrawCommand2D pending_;
  bool pendingOpen_ = true;  // pending_ may differ from the last command: check on next index
};

class Graphic : public Component {
 public:
  Color color = Color::White();
  // Pointers over this graphic hit its element (and block what lies below).
  bool raycastTarget = true;
  // Per-element material: widgets that read shader-style properties (GradientImage) take them
  // from here.
  Material material{"UI/Default", "UI/Default"};

  // The element's transform; nullptr when the object is not an overlay element.
  RectTransform* rectTransform() const;

  // The state colour a button or slider multiplies in (pressed, disabled); white otherwise.
  Color tint() const { return tint_; }
  void SetTint(Color c) { tint_ = c; }

  // Emits the graphic's triangles for its element's local rectangle (min corner, size).
  virtual void Populate(GeometrySink& sink, glm::vec2 rectMin, glm::vec2 rectSize) const = 0;

 private:
  Color tint_ = Color::White();
};

}  // namespace engine::ui
