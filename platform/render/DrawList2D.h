// DrawList2D: the overlay as the renderer receives it, rebuilt every frame by the UI toolkit:
// textured, tinted triangles in screen pixels (origin bottom left, y up), drawn in order.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

#include "platform/Assets.h"
#include "platform/Color.h"

namespace engine {

struct Vertex2D {
  glm::vec2 position;  // screen pixels
  glm::vec2 uv;
  Color color;
};

enum class DrawMode2D {
  Textured,        // texture (white when null) times vertex colour
  SignedDistance,  // text: the texture's alpha is a distance field; edge at 0.5
  Gradient,        // horizontal two-key gradient (the colour bar): see gradient fields
};

struct DrawCommand2D {
  const Texture* texture = nullptr;
  DrawMode2D mode = DrawMode2D::Textured;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  // Clip rectangle in screen pixels (x, y, width, height); width < 0: no clipping.
  float clip[4] = {0, 0, -1, -1};
  // Gradient mode: colours at key positions 0..1 along the quad's u.
  Color gradientColors[2] = {Color::White(), Color::White()};
  float gradientTimes[2] = {0.0f, 1.0f};
  float softness = 0.1f;  // SignedDistance: edge width in distance units
};

struct DrawList2D {
  std::vector<Vertex2D> vertices;
  std::vector<uint32_t> indices;
  std::vector<DrawCommand2D> commands;

  void Clear() {  // keeps the capacity: an idle frame allocates nothing
    vertices.clear();
    indices.clear();
    commands.clear();
  }
};

}  // namespace engine
